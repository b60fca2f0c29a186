#include "messages/payment/ed104.h"

namespace {

using Self = CED104;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"TransKind", &Self::TransKind, W::Always},
    {"Priority", &Self::Priority, W::Always},
    {"ReceiptDateCollectBank", &Self::ReceiptDateCollectBank, W::Optional},
    {"ReceiptDate", &Self::ReceiptDate, W::Optional},
    {"FileDate", &Self::FileDate, W::Optional},
    {"ChargeOffDate", &Self::ChargeOffDate, W::Optional},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
    {"PaymentID", &Self::PaymentID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Priority, Priority),
    NODE_FIELD(Field::Purpose, Purpose),
    NODE_FIELD(Field::ReceiptDate, ReceiptDate),
    NODE_FIELD(Field::FileDate, FileDate),
    NODE_FIELD(Field::ChargeOffDate, ChargeOffDate),
    NODE_FIELD(Field::ReceiptDateCollectBank, ReceiptDateCollectBank),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::SessionID, SessionID),
    NODE_FIELD(Field::PaymentID, PaymentID),
    NODE_FIELD(Field::DrawerStatus, DepartmentalInfo.DrawerStatus),
    NODE_FIELD(Field::CBC, DepartmentalInfo.CBC),
    NODE_FIELD(Field::OKATO, DepartmentalInfo.OKATO),
    NODE_FIELD(Field::PaytReason, DepartmentalInfo.PaytReason),
    NODE_FIELD(Field::TaxPeriod, DepartmentalInfo.TaxPeriod),
    NODE_FIELD(Field::DocNo, DepartmentalInfo.DocNo),
    NODE_FIELD(Field::DocDate, DepartmentalInfo.DocDate),
    NODE_FIELD(Field::TaxPaytKind, DepartmentalInfo.TaxPaytKind),
};

} // namespace

CED104::CED104()
{
    nodeName = QStringLiteral("ED104");
    TransKind = QStringLiteral("06");
}

void CED104::readAttributes(const QString &name, const QXmlAttributes &attributes)
{
    if (readText(*this, name, attributes, kTexts))
        return;
    CEPDComplete::readAttributes(name, attributes);
    readAttrs(*this, attributes, kAttrs);
}

CNode *CED104::getChild(const QString &name)
{
    if (name == nodeName || isText(name, kTexts))
        return this;
    return pickChild(name, {&AccDoc, &Payer, &Payee, &DepartmentalInfo});
}

bool CED104::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    CEPDComplete::writeXml(writer, ns);
    writeText(writer, ns, "Purpose", Purpose, W::Always);
    DepartmentalInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

bool CED104::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString &CED104::field(int id)
{
    QString *value = findField(*this, id, kFields);
    return value ? *value : CEPDComplete::field(id);
}
