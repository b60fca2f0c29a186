#include "scripting/bespgenerator.h"

#include "messages/besp/ed374.h"
#include "model/fields.h"
#include "model/formatting.h"
#include "model/limits.h"
#include "model/regularfile.h"
#include "model/settings.h"

#include <QFileInfo>
#include <QTextStream>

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

QList<CPayee> payeesOf(const CRTGSCustomerInfo &customer, const CKsnpMap &ksnp)
{
    QList<CPayee> payees;
    if (customer.BIC.isEmpty()) {
        for (const CListAcc *acc : customer.ListAcc)
            if (acc)
                payees << CPayee{customer.OCBIC, QString(), acc->Acc};
        return payees;
    }
    payees << CPayee{customer.BIC, correspAccount(customer.BIC, ksnp),
                     calcAccountKey(customer.BIC, kPayeeAccount, false)};
    return payees;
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

bool readKsnp(CKsnpMap &map, const QString &path, QString *error)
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
    QTextStream stream(content);
    while (!stream.atEnd()) {
        QString bic, account;
        stream >> bic >> account;
        map[bic] = account;
    }
    return true;
}

QList<CED *> makeBespPayments(CED374 &participants, CED &epd, const QStringList &tuList,
                              const QStringList &typeList, const CKsnpMap &ksnp, QString *error)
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
            for (const CPayee &payee : payeesOf(*customer, ksnp)) {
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
