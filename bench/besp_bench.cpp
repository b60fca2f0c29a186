// Times the print form of an ED374 participants directory.
//
//   besp_bench [N]
//
// N participants (default 2000), 200 to a territorial institution, each
// with every attribute, two bilateral-limit BICs, an account, a balance
// account and a payee with two accounts. Also times writing, reading and
// cloning the directory.

#include "messages/besp/ed374.h"
#include "transport/ufebsreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopedPointer>
#include <QTextStream>

namespace {

const int kPerInstitution = 200;

void fillParticipant(CRTGSCustomerInfo *c, int i)
{
    const QString bic = QStringLiteral("04%1").arg(525000 + i, 7, 10, QLatin1Char('0'));
    c->Name = QStringLiteral("Акционерное общество \"Коммерческий банк № %1\"").arg(i);
    c->OURBIC = QStringLiteral("044525000");
    c->OCBIC = QStringLiteral("044525000");
    c->BIC = bic;
    c->UIS = QStringLiteral("45%1").arg(i, 8, 10, QLatin1Char('0'));
    c->ParentBIC = bic;
    c->MemberType = QStringLiteral("2");
    c->RegistrationMode = QStringLiteral("1");
    c->RegistrationDate = QStringLiteral("2014-11-10");
    c->StoppageMode = QStringLiteral("3");
    c->StoppageDate = QStringLiteral("2015-06-10");
    c->StoppageReason = QStringLiteral("06");
    c->ReasonAddText = QStringLiteral("Ограничение введено до устранения замечаний по обеспечению "
                                      "информационной безопасности при обмене электронными сообщениями");
    c->ExecPayeePayts = QStringLiteral("1");
    c->DispatchPayeePayts = QStringLiteral("2");
    CAdditionalConditions &a = c->AdditionalConditions;
    a.UrgentPayments = QStringLiteral("1");
    a.SuspendedMode = QStringLiteral("1");
    a.SWIFTMode = QStringLiteral("3");
    a.LimitedMode = QStringLiteral("4");
    a.LiquidityBfOD = QStringLiteral("1");
    a.LiquidityInOD = QStringLiteral("2");
    c->PURBICInfo.appendNew()->BIC = QStringLiteral("044030786");
    c->PURBICInfo.appendNew()->BIC = QStringLiteral("046577795");
    c->ListAcc.appendNew()->Acc = QStringLiteral("40102810545250000005");
    c->ListAccBrf.appendNew()->AccBrf = QStringLiteral("30101");
    CPayeeInfo *payee = c->PayeeInfo.appendNew();
    payee->PayeeBIC = QStringLiteral("044525225");
    payee->MaxPaytSum.Sum = QStringLiteral("50000000");
    payee->MaxPaytSum.UnlimitedFundsMode = QStringLiteral("2");
    payee->TotalPaytsSum.UnlimitedFundsMode = QStringLiteral("1");
    payee->PayeeAccInfo.appendNew()->PayeeAcc = QStringLiteral("40702810938000012345");
    payee->PayeeAccInfo.appendNew()->PayeeAcc = QStringLiteral("40702810938000054321");
}

void build(CED374 &message, int count)
{
    message.EDNo = QStringLiteral("9001");
    message.EDDate = QStringLiteral("2015-06-15");
    message.EDAuthor = QStringLiteral("4525000000");
    message.DictionMode = QStringLiteral("4");
    CTUInfo *tu = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % kPerInstitution == 0) {
            tu = message.TUInfo.appendNew();
            tu->TUCode = QString::number(45 + i / kPerInstitution);
            tu->Participation = QStringLiteral("1");
            tu->Name = QStringLiteral("Главное управление № %1").arg(i / kPerInstitution + 1);
        }
        fillParticipant(tu->CustomerInfo.appendNew(), i);
    }
    CUFCOInfo *branch = message.UFCOInfo.appendNew();
    branch->UFBIC = QStringLiteral("044525593");
    branch->CFCOInfo.appendNew()->CFBIC = QStringLiteral("044030786");
}

void report(QTextStream &out, const char *phase, qint64 ms)
{
    out << phase << ": " << ms << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args.at(1).toInt() : 2000;
    if (count <= 0) {
        out << "usage: besp_bench [N > 0]\n";
        return 1;
    }

    CED374 message;
    build(message, count);

    QElapsedTimer timer;
    timer.start();
    const QString form = message.printForm();
    report(out, "print", timer.elapsed());
    out << count << " participants, " << form.count(QStringLiteral("\r\n")) + 1 << " form lines\n";

    QByteArray text;
    timer.restart();
    message.saveToBuffer(&text);
    report(out, "write", timer.elapsed());

    CUfebsReader reader(true);
    timer.restart();
    QScopedPointer<CNode> read(reader.readData(&text, false));
    report(out, "read", timer.elapsed());

    timer.restart();
    QScopedPointer<CNode> copy(message.clone());
    report(out, "clone", timer.elapsed());

    QByteArray again;
    if (read)
        read->saveToBuffer(&again);
    if (again != text) {
        out << "the directory read back differs from the one written\n";
        return 1;
    }
    return 0;
}
