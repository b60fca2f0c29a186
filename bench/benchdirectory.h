/*
 * Sets the directory's header fields, then creates participants in order. A new territorial
 * institution is appended whenever the running index reaches a multiple of kBenchPerInstitution,
 * and each participant goes into the current one. Its fields come from fillBenchParticipant, built
 * from its index. A single branch entry is appended after the loop.
 */
#pragma once

// The participants directory ED374 that the benchmarks print: count
// participants, 200 to a territorial institution, each with every
// attribute, two bilateral-limit BICs, an account, a balance account and a
// payee with two accounts.

#include "messages/besp/ed374.h"

// Participants per territorial institution. With the default 2000 participants this gives 10
// institutions.
inline constexpr int kBenchPerInstitution = 200;

inline void fillBenchParticipant(CRTGSCustomerInfo *c, int i)
{
    // "04" followed by 525000 + i padded to seven digits. For example, i = 3 gives "040525003".
    // Each index gets its own nine-digit BIC while 525000 + i stays below 10,000,000.
    const QString bic = QStringLiteral("04%1").arg(525000 + i, 7, 10, QLatin1Char('0'));
    c->Name = QStringLiteral("Акционерное общество \"Коммерческий банк № %1\"").arg(i);
    c->OURBIC = QStringLiteral("044525000");
    c->OCBIC = QStringLiteral("044525000");
    c->BIC = bic;
    // "45" followed by i padded to eight digits. For example, i = 3 gives "4500000003".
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

inline void fillBenchDirectory(CED374 &message, int count)
{
    message.EDNo = QStringLiteral("9001");
    message.EDDate = QStringLiteral("2015-06-15");
    message.EDAuthor = QStringLiteral("4525000000");
    message.DictionMode = QStringLiteral("4");
    CTUInfo *tu = nullptr;
    for (int i = 0; i < count; ++i) {
        // True at i = 0, so tu is set before its first use. With count 0 no institution is
        // appended, but the branch below still is.
        if (i % kBenchPerInstitution == 0) {
            tu = message.TUInfo.appendNew();
            // Codes and names count up per institution. For example, i = 450 falls in the third
            // one: code "47", name "№ 3".
            tu->TUCode = QString::number(45 + i / kBenchPerInstitution);
            tu->Participation = QStringLiteral("1");
            tu->Name = QStringLiteral("Главное управление № %1").arg(i / kBenchPerInstitution + 1);
        }
        fillBenchParticipant(tu->CustomerInfo.appendNew(), i);
    }
    // Appended once, whatever count is.
    CUFCOInfo *branch = message.UFCOInfo.appendNew();
    branch->UFBIC = QStringLiteral("044525593");
    branch->CFCOInfo.appendNew()->CFBIC = QStringLiteral("044030786");
}
