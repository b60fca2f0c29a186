#pragma once

// Reconciliation of an account statement ED211 against the documents of
// the scanned directories: every entry's document, the confirmation ED206
// of debits and BESP payments, and the notice ED222 of cash documents.

#include "reconciliation/analysis.h"

class CED211;
class CTransInfo;
class CNoticePool;

class CAnalysisAbstract : public CAnalysis
{
public:
    CAnalysisAbstract() = default;

    // Not owned; read by the next run.
    void setStatement(CED211 *statement);
    void setSides(bool checkDebit, bool checkCredit);
    void scan();
    CAnalysisCounts exec() override;

private:
    enum Lack { LackDocument, LackConfirmation, LackNotice };

    // The entry is not skipped by the side switches.
    bool reconciled(const CTransInfo &entry) const;
    // The number of findings for one entry.
    int reconcileEntry(const CTransInfo &entry, CNoticePool &notices);
    // The finding for a document, confirmation or notice not found.
    QString lackText(Lack lack) const;

    bool checkDebit = true;
    bool checkCredit = true;
    CED211 *statement = nullptr;
    // The last scan left files unread: what is not found may be in them.
    bool filesLeftOut = false;
};
