#include "scripting/bespgenerator.h"

#include "messages/besp/ed374.h"
#include "model/fields.h"
#include "model/formatting.h"
#include "model/limits.h"
#include "model/regularfile.h"
#include "model/settings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {

const QString kSettlementAccount = QStringLiteral("30101810000000000000");
const QString kPayeeAccount = QStringLiteral("40504810000000000000");

// Where a payment goes: the payee bank's BIC and correspondent account and
// the payee's account.
struct CPayee
{
    QString bic;
    QString correspAcc;
    QString account;
};

bool digits(const QString &text, int count)
{
    return text.size() == count && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

const int kBicDigits = 9;
const int kAccountDigits = 20;

bool admits(const QStringList &filter, const QString &code)
{
    return filter.isEmpty() || filter.contains(code);
}

bool qualifies(const CRTGSCustomerInfo &customer, const QStringList &typeList)
{
    const QString &type = customer.MemberType;
    const QString &stoppage = customer.StoppageMode;
    return customer.RegistrationMode == QLatin1String("1")
           && (type == QLatin1String("1") || type == QLatin1String("2")) && admits(typeList, type)
           && (stoppage == QLatin1String("1") || stoppage == QLatin1String("3"));
}

// The correspondent account of a settlement centre's participant: from the
// file when it lists the BIC, else made from the BIC's last three digits.
QString correspAccount(const QString &bic, const CKsnpMap &ksnp)
{
    const auto listed = ksnp.constFind(bic);
    if (listed != ksnp.constEnd())
        return *listed;
    QString account = kSettlementAccount;
    account.replace(17, 3, bic.right(3));
    return calcAccountKey(bic, account, true);
}

// Why a participant with a BIC gets no payment: its BIC, or an account
// made from it, is not all digits of the length due. Empty when it gets one.
QString payeeFault(const CPayee &payee)
{
    if (!digits(payee.bic, kBicDigits))
        return QStringLiteral("БИК должен состоять из %1 цифр").arg(kBicDigits);
    for (const QString &account : {payee.correspAcc, payee.account}) {
        if (!digits(account, kAccountDigits))
            return QStringLiteral("счёт \"%1\" не из %2 цифр").arg(account).arg(kAccountDigits);
    }
    return QString();
}

QString participantText(const CTUInfo &tu, const CRTGSCustomerInfo &customer)
{
    return QStringLiteral("участник ED374 «%1» (ТУ %2, БИК \"%3\")").arg(customer.Name, tu.TUCode, customer.BIC);
}

// The payees of a participant: one per account listed for it when it has
// no BIC. One with a BIC whose payee is faulty has none, and is named in
// *skipped.
QList<CPayee> payeesOf(const CTUInfo &tu, const CRTGSCustomerInfo &customer, const CKsnpMap &ksnp,
                       QStringList *skipped)
{
    QList<CPayee> payees;
    if (customer.BIC.isEmpty()) {
        for (const CListAcc *acc : customer.ListAcc)
            if (acc)
                payees << CPayee{customer.OCBIC, QString(), acc->Acc};
        return payees;
    }
    const bool bic = digits(customer.BIC, kBicDigits);
    const CPayee payee{customer.BIC, bic ? correspAccount(customer.BIC, ksnp) : QString(),
                       bic ? calcAccountKey(customer.BIC, kPayeeAccount, false) : QString()};
    const QString fault = payeeFault(payee);
    if (fault.isEmpty())
        payees << payee;
    else if (skipped)
        *skipped << QStringLiteral("Ошибка: %1: %2. Срочный платёж ему не создан.")
                        .arg(participantText(tu, customer), fault);
    return payees;
}

// A line of "ksnp.txt" that is not a pair, named.
QString notPairText(const QString &path, int line, const QString &text)
{
    return QStringLiteral("%1, строка %2: не пара «БИК счёт»: %3").arg(QFileInfo(path).fileName()).arg(line).arg(text);
}

// Why no payment follows the first made: its Sum would pass 18 digits.
QString nextPastLimitText(int made)
{
    return QStringLiteral("Ошибка: сумма следующего срочного платежа больше 18 цифр (не больше %1 коп.). "
                          "Создано платежей: %2, остальные не созданы.")
        .arg(kMaxAmount)
        .arg(made);
}

} // namespace

QString ksnpPath()
{
    const QString database = Settings::absolutePath(Settings::DatabaseName);
    return QFileInfo(database).absolutePath() + QStringLiteral("/ksnp.txt");
}

bool readKsnp(CKsnpMap &map, const QString &path, QString *error, QStringList *skipped)
{
    const QFileInfo info(path);
    if (!info.exists() || (info.isFile() && !info.isReadable()))
        return true;
    CRegularFile file(path);
    QByteArray content;
    if (!file.open(QIODevice::ReadOnly) || !file.readWhole(kMaxKsnpSize, &content)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression pair(
        QStringLiteral("^([0-9]{%1})\\s+([0-9]{%2})$").arg(kBicDigits).arg(kAccountDigits));
    QTextStream stream(content);
    const QStringList lines = stream.readAll().split(lineEnd);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        const QRegularExpressionMatch match = pair.match(line);
        if (match.hasMatch())
            map[match.captured(1)] = match.captured(2);
        else if (skipped)
            *skipped << notPairText(path, i + 1, lines.at(i));
    }
    return true;
}

QList<CED *> makeBespPayments(CED374 &participants, CED &epd, const QStringList &tuList,
                              const QStringList &typeList, const CKsnpMap &ksnp, QString *error,
                              QStringList *skipped)
{
    qint64 number = epd.field(Field::AccDocNo).toInt();
    qint64 sum = 0;
    QList<CED *> payments;
    if (!readAmount(epd.field(Field::Sum), &sum)) {
        *error = QStringLiteral("Ошибка: ") + notAmountText(QStringLiteral("образец платежа ") + epd.nodeName,
                                                            QStringLiteral("Sum"), epd.field(Field::Sum))
                 + QStringLiteral(" Срочные платежи не созданы.");
        return payments;
    }
    for (const CTUInfo *tu : participants.TUInfo) {
        if (!tu || tu->Participation != QLatin1String("1") || !admits(tuList, tu->TUCode))
            continue;
        for (const CRTGSCustomerInfo *customer : tu->CustomerInfo) {
            if (!customer || !qualifies(*customer, typeList))
                continue;
            for (const CPayee &payee : payeesOf(*tu, *customer, ksnp, skipped)) {
                if (sum >= kMaxAmount) {
                    *error = nextPastLimitText(payments.size());
                    return payments;
                }
                CNode *copy = epd.clone();
                auto *payment = dynamic_cast<CED *>(copy);
                if (!payment) {
                    delete copy;
                    return payments;
                }
                payment->field(Field::AccDocNo) = QString::number(++number);
                payment->field(Field::Sum) = QString::number(++sum);
                payment->field(Field::PayeeBIC) = payee.bic;
                payment->field(Field::PayeeCorrespAcc) = payee.correspAcc;
                payment->field(Field::PayeePersonalAcc) = payee.account;
                payments << payment;
            }
        }
    }
    return payments;
}
