/*
 * Builds the group inquiry ED203: an optional account, two codes, and an EDQueryMask child with
 * four optional attributes. The mask reads and writes itself from one table. The print form shows
 * both codes through their dictionaries and shows the mask's Sum as a formatted amount.
 */
#include "messages/service/ed203.h"

#include "model/templates.h"

namespace {

using W = Write;
using Mask = CEDQueryMask;

const CAttr<Mask> kMaskAttrs[] = {
    {"PayerBIC", &Mask::PayerBIC, W::Optional},
    {"PayerPersonalAcc", &Mask::PayerPersonalAcc, W::Optional},
    {"Sum", &Mask::Sum, W::Optional},
    {"PayeePersonalAcc", &Mask::PayeePersonalAcc, W::Optional},
};

using Self = CED203;

const CAttr<Self> kAttrs[] = {
    {"Acc", &Self::Acc, W::Optional},
    {"StatusCode", &Self::StatusCode, W::Always},
    {"GroupInquiryCode", &Self::GroupInquiryCode, W::Always},
};

} // namespace

// CEDQueryMask

void CEDQueryMask::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    // The element name is ignored; every attribute comes from kMaskAttrs.
    readAttrs(*this, attributes, kMaskAttrs);
}

// Left out when empty, whatever its mandatory flag.
bool CEDQueryMask::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // When all four attributes are empty and writeEmptyValues is off, nothing is written, yet true
    // is still returned, so a skipped mask is not an error.
    if (writeEmptyValues || !allEmpty(*this, kMaskAttrs))
        writeAttrElement(*this, writer, ns, kMaskAttrs);
    return true;
}

// CED203

CED203::CED203()
{
    nodeName = QStringLiteral("ED203");
    EDQueryMask.nodeName = QStringLiteral("EDQueryMask");
}

DEFINE_SERVICE_MESSAGE(CED203, CESID, HeaderKind::Esid, kAttrs, kNoTexts, &EDQueryMask)

QString CED203::printForm()
{
    // Acc and the mask's BIC and accounts print as stored; only the codes and Sum are converted.
    return serviceForm(*this, kPrintFormED203(),
                       {
                           {"#2", Acc},
                           {"#3", lookup(QStringLiteral("StatusCode"), StatusCode)},
                           {"#4", lookup(QStringLiteral("GroupInquiryCode"), GroupInquiryCode)},
                           {"PayerBIC", EDQueryMask.PayerBIC},
                           {"PayerPersonalAcc", EDQueryMask.PayerPersonalAcc},
                           {"Sum", formatAmount(EDQueryMask.Sum)},
                           {"PayeePersonalAcc", EDQueryMask.PayeePersonalAcc},
                       });
}
