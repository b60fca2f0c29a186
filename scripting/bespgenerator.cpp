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

// Why no payment goes to a payee bank and accounts: the bank's BIC (named
// bicName) is not 9 digits, or an account not 20. Empty when it goes.
QString payeeFault(const QString &bic, const QString &bicName, const QStringList &accounts)
{
    if (!digits(bic, kBicDigits))
        return QStringLiteral("%1 должен состоять из %2 цифр").arg(bicName, QString::number(kBicDigits));
    for (const QString &account : accounts) {
        if (!digits(account, kAccountDigits))
            return QStringLiteral("счёт \"%1\" не из %2 цифр").arg(account, QString::number(kAccountDigits));
    }
    return QString();
}

QString participantText(const CTUInfo &tu, const CRTGSCustomerInfo &customer)
{
    return QStringLiteral("участник ED374 «%1» (ТУ %2, БИК \"%3\")").arg(customer.Name, tu.TUCode, customer.BIC);
}

// The payees of a participant: one per account listed for it when it has
// no BIC, its OCBIC the bank. A payee whose bank or account is faulty is
// none, and the participant is named in *skipped, once for its bank.
QList<CPayee> payeesOf(const CTUInfo &tu, const CRTGSCustomerInfo &customer, const CKsnpMap &ksnp,
                       QStringList *skipped)
{
    QList<CPayee> payees;
    const auto take = [&](const CPayee &payee, const QString &fault) {
        if (fault.isEmpty())
            payees << payee;
        else if (skipped)
            *skipped << QStringLiteral("Ошибка: %1: %2. Срочный платёж ему не создан.")
                            .arg(participantText(tu, customer), fault);
    };
    if (customer.BIC.isEmpty()) {
        const QString bicName = QStringLiteral("OCBIC \"%1\"").arg(customer.OCBIC);
        for (const CListAcc *acc : customer.ListAcc) {
            if (!acc)
                continue;
            take(CPayee{customer.OCBIC, QString(), acc->Acc}, payeeFault(customer.OCBIC, bicName, {acc->Acc}));
            if (!digits(customer.OCBIC, kBicDigits))
                break;
        }
        return payees;
    }
    const bool bic = digits(customer.BIC, kBicDigits);
    const CPayee payee{customer.BIC, bic ? correspAccount(customer.BIC, ksnp) : QString(),
                       bic ? calcAccountKey(customer.BIC, kPayeeAccount, false) : QString()};
    take(payee, payeeFault(payee.bic, QStringLiteral("БИК"), {payee.correspAcc, payee.account}));
    return payees;
}

// The pairs of "ksnp.txt", given word by word: a BIC takes the account
// that is the next word, on its line or a later one. A BIC with no account
// next, an account with no BIC before it and any other word are named.
class CKsnpPairs
{
public:
    CKsnpPairs(CKsnpMap &map, const QString &path, QStringList *skipped)
        : map(map), file(QFileInfo(path).fileName()), skipped(skipped)
    {
    }

    void word(int line, const QString &word)
    {
        if (digits(word, kAccountDigits) && !bic.isEmpty()) {
            map[bic] = word;
            bic.clear();
            return;
        }
        end();
        if (digits(word, kBicDigits)) {
            bic = word;
            bicLine = line;
        } else if (digits(word, kAccountDigits)) {
            name(line, QStringLiteral("счёт %1 без БИК перед ним").arg(word));
        } else {
            name(line, QStringLiteral("«%1» — не БИК из %2 цифр и не счёт из %3 цифр")
                           .arg(word, QString::number(kBicDigits), QString::number(kAccountDigits)));
        }
    }

    // No more words: a BIC still waiting has no account.
    void end()
    {
        if (!bic.isEmpty())
            name(bicLine, QStringLiteral("БИК %1 без счёта после него").arg(bic));
        bic.clear();
    }

private:
    void name(int line, const QString &text)
    {
        if (skipped)
            *skipped << QStringLiteral("%1, строка %2: ").arg(file).arg(line) + text;
    }

    CKsnpMap &map;
    const QString file;
    QStringList *skipped;
    QString bic;
    int bicLine = 0;
};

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
    static const QRegularExpression comment(QStringLiteral("[#;].*"));
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QTextStream stream(content);
    const QStringList lines = stream.readAll().split(lineEnd);
    CKsnpPairs pairs(map, path, skipped);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList words = QString(lines.at(i)).remove(comment).split(space, Qt::SkipEmptyParts);
        for (const QString &word : words)
            pairs.word(i + 1, word);
    }
    pairs.end();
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
