/*
 * Builds the memorial order ED111. Tables of attributes and texts drive its reading and writing,
 * and a field table maps the common field ids onto its members. printForm fills its own template
 * instead of the shared payment form. The form is built in three steps that must keep their order:
 * first the ordinary boxes, then the reference text inside a repeated block, then, after the block
 * is reset, the header boxes EDNo, EDDate and EDAuthor.
 */
#include "messages/payment/ed111.h"

#include "model/simplerep.h"
#include "model/templates.h"

namespace {

using W = Write;

const CAttr<CCustomerMemoOrder> kSideAttrs[] = {
    {"Acc", &CCustomerMemoOrder::Acc, W::Always},
    {"BIC", &CCustomerMemoOrder::BIC, W::Always},
};

// AccName is written as a text element of the side, apart from the Acc and BIC attributes.
const CAttr<CCustomerMemoOrder> kSideTexts[] = {
    {"AccName", &CCustomerMemoOrder::AccName, W::Always},
};

using Self = CED111;

const CAttr<Self> kAttrs[] = {
    {"PaytKind", &Self::PaytKind, W::Optional},
    {"Sum", &Self::Sum, W::Always},
    {"TransKind", &Self::TransKind, W::Always},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"RefDocInfo", &Self::RefDocInfo, W::Optional},
};

// The common ids point at this order's own members. The payer and payee names are the sides'
// AccName, and Field::Purpose reads and writes RefDocInfo.
const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::AccDocNo, InitialAccDoc.AccDocNo),
    NODE_FIELD(Field::AccDocDate, InitialAccDoc.AccDocDate),
    NODE_FIELD(Field::PaytKind, PaytKind),
    NODE_FIELD(Field::Sum, Sum),
    NODE_FIELD(Field::PayerName, MemoOrderPayer.AccName),
    NODE_FIELD(Field::PayerPersonalAcc, MemoOrderPayer.Acc),
    NODE_FIELD(Field::PayerBIC, MemoOrderPayer.BIC),
    NODE_FIELD(Field::PayeeBIC, MemoOrderPayee.BIC),
    NODE_FIELD(Field::PayeeName, MemoOrderPayee.AccName),
    NODE_FIELD(Field::PayeePersonalAcc, MemoOrderPayee.Acc),
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Purpose, RefDocInfo),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::SessionID, SessionID),
};

// The template line of the reference text.
const int kRefDocInfoLine = 46;

} // namespace

CInitialAccDoc::CInitialAccDoc()
{
    nodeName = QStringLiteral("InitialAccDoc");
}

// CCustomerMemoOrder

DEFINE_ELEMENT_IO(CCustomerMemoOrder, kSideAttrs, kSideTexts)

// CED111

CED111::CED111()
{
    nodeName = QStringLiteral("ED111");
    MemoOrderPayer.nodeName = QStringLiteral("MemoOrderPayer");
    MemoOrderPayee.nodeName = QStringLiteral("MemoOrderPayee");
    InitialED.nodeName = QStringLiteral("InitialED");
    // A newly built order starts with TransKind "09", unlike ED113 ("02") and ED114 ("06").
    TransKind = QStringLiteral("09");
}

DEFINE_NODE_IO(CED111, CEDRefID, HeaderKind::Triple, kAttrs, kTexts, &InitialAccDoc, &MemoOrderPayer,
               &MemoOrderPayee, kTextsHere, &InitialED)

QString &CED111::field(int id)
{
    return ownFieldOf(*this, id, kFields);
}

QString CED111::printForm()
{
    // The bank's own code; a side held at the bank itself shows none.
    const QString ownBic = QStringLiteral("04") + EDAuthor.left(7);
    // Example: EDAuthor "1234567890" gives ownBic "041234567". A side whose BIC equals that prints
    // an empty BIC box; any other BIC prints as stored.
    auto otherBic = [&](const QString &bic) { return bic == ownBic ? QString() : bic; };

    CSimpleRep report(QString::fromUtf8(kPrintFormED111()));
    // Word wrap is turned on before any box is filled, so the boxes marked to wrap (the account
    // names and the sum in words) can run over several lines.
    report.setWordWrap(true);
    fillBoxes(report, {
                          {"BIC", ownBic},
                          {"DocNo", InitialAccDoc.AccDocNo},
                          {"DocDate", fromXmlDate(InitialAccDoc.AccDocDate)},
                          {"AccName1", MemoOrderPayer.AccName, true},
                          {"BIC1", otherBic(MemoOrderPayer.BIC)},
                          {"Acc1", MemoOrderPayer.Acc},
                          {"Sum", formatAmount(Sum), false, 2},
                          {"AccName2", MemoOrderPayee.AccName, true},
                          {"BIC2", otherBic(MemoOrderPayee.BIC)},
                          {"Acc2", MemoOrderPayee.Acc},
                          {"SumPropis", sumInWords(Sum), true},
                      });
    // The reference text is printed whole: its line is repeated as it wraps.
    report.setBlock(kRefDocInfoLine, 1);
    // The reference text goes in wrapped and left-aligned (align 0).
    report.setValue(QStringLiteral("RefDocInfo"), RefDocInfo, true, 0);
    // Ends the repeated block, so the header boxes filled next are set as usual and not tied to
    // the reference line.
    report.resetBlock();
    fillBoxes(report, {
                          {"EDNo", EDNo, false, 2},
                          {"EDDate", fromXmlDate(EDDate)},
                          {"EDAuthor", EDAuthor},
                      });
    return report.text();
}
