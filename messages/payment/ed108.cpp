/*
 * Models ED108 on top of CED101: a payment order that carries a register of credit transfers. The
 * code reads and writes each transfer in XML with its payer, payee and tax details, gives field
 * access by id, builds a print form with one register block per transfer, and keeps the register
 * total. CAmountTotal sums the transfers' TransactionSum values; updateTotals writes that total
 * into Sum, checkTotals and writtenSum report it, and registerRefusal and findBadAmounts name the
 * transfer at fault. Each change to the transaction list drops the cached result in noted, which
 * notedTotals otherwise reuses for the same lastChange().
 */
#include "messages/payment/ed108.h"

#include "model/fields.h"
#include "model/formatting.h"
#include "model/limits.h"
#include "model/simplerep.h"
#include "model/templates.h"

namespace {

using W = Write;

using Customer = CED108CustomerInfo;
// PersonalID, Acc and INN are attributes; the person's name, address and trade name are text
// elements.
const CAttr<Customer> kCustomerAttrs[] = {
    {"PersonalID", &Customer::PersonalID, W::Optional},
    {"Acc", &Customer::Acc, W::Optional},
    {"INN", &Customer::INN, W::Optional},
};

const CAttr<Customer> kCustomerTexts[] = {
    {"PersonName", &Customer::PersonName, W::Optional},
    {"PersonAddress", &Customer::PersonAddress, W::Optional},
    {"TradeName", &Customer::TradeName, W::Optional},
};

using Tax = CCTTDepartmentalInfo;
const CAttr<Tax> kTaxAttrs[] = {
    {"F101R", &Tax::F101R, W::Optional},
    {"F106R", &Tax::F106R, W::Optional},
    {"F107R", &Tax::F107R, W::Optional},
    {"F108R", &Tax::F108R, W::Optional},
    {"F109R", &Tax::F109R, W::Optional},
    {"F110R", &Tax::F110R, W::Optional},
    {"F111R", &Tax::F111R, W::Optional},
    {"F112R", &Tax::F112R, W::Optional},
};

using Self = CCreditTransferTransactionInfo;
const CAttr<Self> kAttrs[] = {
    {"TransactionID", &Self::TransactionID, W::Always},
    {"PayerDocNo", &Self::PayerDocNo, W::Optional},
    {"PayerDocDate", &Self::PayerDocDate, W::Optional},
    {"OperationID", &Self::OperationID, W::Optional},
    {"TransactionDate", &Self::TransactionDate, W::Always},
    {"TransactionSum", &Self::TransactionSum, W::Always},
    {"PaymentID", &Self::PaymentID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"TransactionPurpose", &Self::TransactionPurpose, W::Optional},
    {"RemittanceInfo", &Self::RemittanceInfo, W::Optional},
};

const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::TransactionID, TransactionID),
    NODE_FIELD(Field::PayerDocNo, PayerDocNo),
    NODE_FIELD(Field::PayerDocDate, PayerDocDate),
    NODE_FIELD(Field::OperationID, OperationID),
    NODE_FIELD(Field::TransactionDate, TransactionDate),
    NODE_FIELD(Field::TransactionSum, TransactionSum),
    NODE_FIELD(Field::PaymentID, PaymentID),
    NODE_FIELD(Field::TransactionPayerPersonalID, TransactionPayerInfo.PersonalID),
    NODE_FIELD(Field::TransactionPayerAcc, TransactionPayerInfo.Acc),
    NODE_FIELD(Field::TransactionPayerINN, TransactionPayerInfo.INN),
    NODE_FIELD(Field::TransactionPayerPersonName, TransactionPayerInfo.PersonName),
    NODE_FIELD(Field::TransactionPayerPersonAddress, TransactionPayerInfo.PersonAddress),
    NODE_FIELD(Field::TransactionPayerTradeName, TransactionPayerInfo.TradeName),
    NODE_FIELD(Field::TransactionPayeePersonalID, TransactionPayeeInfo.PersonalID),
    NODE_FIELD(Field::TransactionPayeeAcc, TransactionPayeeInfo.Acc),
    NODE_FIELD(Field::TransactionPayeeINN, TransactionPayeeInfo.INN),
    NODE_FIELD(Field::TransactionPayeePersonName, TransactionPayeeInfo.PersonName),
    NODE_FIELD(Field::TransactionPayeePersonAddress, TransactionPayeeInfo.PersonAddress),
    NODE_FIELD(Field::TransactionPayeeTradeName, TransactionPayeeInfo.TradeName),
    NODE_FIELD(Field::TransactionPurpose, TransactionPurpose),
    NODE_FIELD(Field::RemittanceInfo, RemittanceInfo),
    NODE_FIELD(Field::F101R, CTTDepartmentalInfo.F101R),
    NODE_FIELD(Field::F106R, CTTDepartmentalInfo.F106R),
    NODE_FIELD(Field::F107R, CTTDepartmentalInfo.F107R),
    NODE_FIELD(Field::F108R, CTTDepartmentalInfo.F108R),
    NODE_FIELD(Field::F109R, CTTDepartmentalInfo.F109R),
    NODE_FIELD(Field::F110R, CTTDepartmentalInfo.F110R),
    NODE_FIELD(Field::F111R, CTTDepartmentalInfo.F111R),
    NODE_FIELD(Field::F112R, CTTDepartmentalInfo.F112R),
};

// The transfers' answer for an id they do not know: always empty.
QString &transferEmptyField()
{
    static QString empty;
    // The one static string is handed out by reference and may have been written through, so
    // resetting it to null on each call keeps the answer empty.
    if (!empty.isNull())
        empty = QString();
    return empty;
}

// The register block of the form: one copy per transfer.
const int kRegisterFirstLine = 62;
const int kRegisterLineCount = 32;

QList<CPrintBox> customerBoxes(const CED108CustomerInfo &c, const QString &n)
{
    // n tells payer boxes from payee boxes: with n "1" the INN box is INN1, and with "2" it is
    // INN2.
    return {
        {"PersonalID" + n, c.PersonalID, false, 2},
        {"Acc" + n, c.Acc, false, 2},
        {"INN" + n, c.INN, false, 2},
        {"PersonName" + n, c.PersonName},
        {"PersonAddress" + n, c.PersonAddress},
        {"TradeName" + n, c.TradeName},
    };
}

QList<CPrintBox> transferBoxes(const CCreditTransferTransactionInfo &t)
{
    // Dates go through fromXmlDate and the sum through formatAmount; the other values print as
    // stored.
    QList<CPrintBox> boxes = {
        {"TransactionID", t.TransactionID, false, 2},
        {"PayerDocNo", t.PayerDocNo, false, 2},
        {"PayerDocDate", fromXmlDate(t.PayerDocDate)},
        {"OperationID", t.OperationID, false, 2},
        {"TransactionDate", fromXmlDate(t.TransactionDate)},
        {"TransactionSum", formatAmount(t.TransactionSum), false, 2},
        {"PaymentID", t.PaymentID, false, 2},
    };
    boxes += customerBoxes(t.TransactionPayerInfo, QStringLiteral("1"));
    boxes += customerBoxes(t.TransactionPayeeInfo, QStringLiteral("2"));
    boxes << CPrintBox{"TransactionPurpose", t.TransactionPurpose}
          << CPrintBox{"RemittanceInfo", t.RemittanceInfo};
    // Tax boxes are named after the kTaxAttrs attribute names, so an attribute added there also
    // gets a print box.
    for (const CAttr<Tax> &a : kTaxAttrs)
        boxes << CPrintBox{QLatin1String(a.name), t.CTTDepartmentalInfo.*a.field, false, 2};
    return boxes;
}

// Where a transfer of the register is, for reasons that name it.
QString transferPlace(const QString &message, int index)
{
    // index counts from zero and the printed number from one: place ED108 with index 2 gives
    // "ED108, перевод № 3".
    return QStringLiteral("%1, перевод № %2").arg(message).arg(index + 1);
}

QString registerTotalText()
{
    return totalLimitText(QStringLiteral("переводов реестра ED108"));
}

CAmountTotal transferTotal(const QList<CCreditTransferTransactionInfo *> &transactions)
{
    CAmountTotal total;
    // Null entries are skipped but keep their index, so badItem() refers to a position in
    // transactions.
    for (int i = 0; i < transactions.size(); ++i)
        if (const CCreditTransferTransactionInfo *transaction = transactions.at(i))
            total.add(transaction->TransactionSum, i);
    return total;
}

} // namespace

// CED108CustomerInfo

void CED108CustomerInfo::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CNode>(*this, name, attributes, kCustomerTexts, kCustomerAttrs);
}

CNode *CED108CustomerInfo::getChild(const QString &name)
{
    return childOf(*this, name, kCustomerTexts, {});
}

bool CED108CustomerInfo::isEmpty() const
{
    return allEmpty(*this, kCustomerAttrs) && allEmpty(*this, kCustomerTexts);
}

bool CED108CustomerInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    // The element is left out when empty, unless it is marked mandatory or writeEmptyValues is
    // set; success is reported either way.
    if (isEmpty() && !mandatory && !writeEmptyValues)
        return true;
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kCustomerAttrs);
    writeTexts(*this, writer, ns, kCustomerTexts);
    writer->writeEndElement();
    return true;
}

// CCTTDepartmentalInfo

OPTIONAL_ELEMENT_IO(CCTTDepartmentalInfo, kTaxAttrs)

bool CCTTDepartmentalInfo::isEmpty() const
{
    return allEmpty(*this, kTaxAttrs);
}

// CCreditTransferTransactionInfo

CCreditTransferTransactionInfo::CCreditTransferTransactionInfo()
{
    nodeName = QStringLiteral("CreditTransferTransactionInfo");
    TransactionPayerInfo.nodeName = QStringLiteral("TransactionPayerInfo");
    TransactionPayeeInfo.nodeName = QStringLiteral("TransactionPayeeInfo");
    CTTDepartmentalInfo.nodeName = QStringLiteral("CTTDepartmentalInfo");
}

DEFINE_ELEMENT_IO(CCreditTransferTransactionInfo, kAttrs, kTexts, &TransactionPayerInfo,
                  &TransactionPayeeInfo, kTextsHere, &CTTDepartmentalInfo)

QString &CCreditTransferTransactionInfo::field(int id)
{
    QString *value = findField(*this, id, kFields);
    // Unknown ids get the shared empty string, which transferEmptyField resets on each call.
    return value ? *value : transferEmptyField();
}

// CED108

CED108::CED108()
{
    nodeName = QStringLiteral("ED108");
}

CNode *CED108::getChild(const QString &name)
{
    // A transaction handed out during reading can change the register, so the cached totals in
    // noted are dropped.
    if (CNode *transaction = pickChild(name, {transactions})) {
        noted.forget();
        return transaction;
    }
    return CED101::getChild(name);
}

bool CED108::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeContent(writer, ns);
    // The transfers follow CED101's content and come before the element is closed.
    transactions.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED108::printForm()
{
    CSimpleRep report(QString::fromUtf8(kPrintFormED108()));
    const int templateLines = report.lineCount();
    fillOrderForm(report);
    // Lines the head grew by come before the register.
    const int caption = kRegisterFirstLine - 1 + report.lineCount() - templateLines;
    report.setBlock(kRegisterFirstLine, kRegisterLineCount);
    bool first = true;
    // Null entries are skipped, and each transfer after the first inserts a new copy of the
    // register block before filling it.
    for (const CCreditTransferTransactionInfo *transaction : qAsConst(transactions)) {
        if (!transaction)
            continue;
        if (!first)
            report.insertBlock();
        first = false;
        fillBoxes(report, transferBoxes(*transaction));
    }
    // Without transfers the register shows one empty row; the head's values
    // stay as printed, whatever characters they hold.
    if (first)
        fillBoxes(report, transferBoxes(CCreditTransferTransactionInfo()));
    // When the totals check is flagged, its line is inserted just below the caption line.
    const CTotalsCheck check = checkTotals();
    if (check.flagged())
        report.insertLine(caption + 1, check.printedLine());
    return report.text();
}

bool CED108::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

void CED108::clearItems(bool)
{
    // Emptying the register resets Sum to 0 and drops the cached totals, because the list changes
    // here without a noteChange call.
    transactions.deleteAll();
    Sum = QStringLiteral("0");
    noted.forget();
}

bool CED108::updateTotals(QString *error)
{
    // An empty register leaves Sum as it is, so a Sum given without transfers stands.
    if (transactions.isEmpty())
        return true;
    const CAmountTotal total = transferTotal(transactions);
    // Example: transfers of 100 and 250 give counted "350"; Sum is changed and noteChange called
    // only when Sum held another value.
    if (total.fits()) {
        const QString counted = QString::number(total.value());
        if (Sum != counted) {
            Sum = counted;
            noteChange();
        }
        return true;
    }
    if (error)
        *error = total.badItem() < 0 ? registerTotalText() : registerRefusal(nodeName);
    return false;
}

QString CED108::registerRefusal(const QString &place)
{
    CAmountTotal total;
    // passing records the first transfer at which the running total stops fitting while all
    // amounts so far were read; an unreadable amount still takes precedence over it.
    int passing = -1;
    for (int i = 0; i < transactions.size(); ++i) {
        if (const CCreditTransferTransactionInfo *transaction = transactions.at(i)) {
            total.add(transaction->TransactionSum, i);
            if (passing < 0 && total.badItem() < 0 && !total.fits())
                passing = i;
        }
    }
    const int bad = total.badItem();
    if (bad >= 0)
        return notAmountText(transferPlace(place, bad), QStringLiteral("TransactionSum"),
                             transactions.at(bad)->TransactionSum);
    // Example: if the third transfer pushes the total out of range, place ED108 gives "ED108,
    // перевод № 3: " followed by the total text; with no fault the result is empty.
    return passing < 0 ? QString() : transferPlace(place, passing) + QStringLiteral(": ") + registerTotalText();
}

void CED108::findBadAmounts(const QString &place, const CAmountReport &report)
{
    // CED101's own amounts are checked first, then each transfer under its own place.
    CED101::findBadAmounts(place, report);
    for (int i = 0; i < transactions.size(); ++i)
        if (const CCreditTransferTransactionInfo *transaction = transactions.at(i))
            checkAmount(transferPlace(place, i), QStringLiteral("TransactionSum"), transaction->TransactionSum, report);
}

void CED108::findStaleTotals(const QString &place, const CAmountReport &report)
{
    const CTotalsCheck check = checkTotals();
    // Reported only when the transfers were summed and Sum disagrees with them.
    if (check.counted && check.sumDiffers())
        report(place + QStringLiteral(": ") + check.disagreement()
               + QStringLiteral("; при сохранении ЭС в файл будет записан итог реестра."));
}

CTotalsCheck CED108::checkTotals()
{
    // Without transfers CED101's check is returned unchanged; otherwise the transfer count, total
    // and first bad amount replace its figures.
    CTotalsCheck check = CED101::checkTotals();
    if (transactions.isEmpty())
        return check;
    check.parts = CTotalsCheck::Parts::Transfers;
    check.count = transactions.size();
    const CAmountTotal total = transferTotal(transactions);
    check.counted = total.fits();
    check.total = total.value();
    check.badPart = total.badItem();
    if (check.badPart >= 0)
        check.badAmount = transactions.at(check.badPart)->TransactionSum;
    return check;
}

CTotalsCheck CED108::notedTotals()
{
    // The check is taken through noted, keyed by lastChange(); list changes that do not call
    // noteChange use noted.forget() instead, so a stale check is not reused.
    return noted.at(lastChange(), [this] { return checkTotals(); });
}

CWrittenSum CED108::writtenSum()
{
    if (transactions.isEmpty())
        return CED101::writtenSum();
    const CAmountTotal total = transferTotal(transactions);
    // A total that does not fit gives no sum text; otherwise the counted total is written, not the
    // stored Sum.
    if (!total.fits())
        return {QString(), true, false};
    return {QString::number(total.value()), false};
}

void CED108::appendTransaction(CCreditTransferTransactionInfo *transaction)
{
    transactions.append(transaction);
    // Appending changes the register, so the cached totals are dropped.
    noted.forget();
}
