#include "messages/besp/ed374.h"

#include "messages/besp/ed318.h"
#include "model/templates.h"

namespace {

using W = Write;

const CAttr<CCFCOInfo> kCFCOAttrs[] = {
    {"CFBIC", &CCFCOInfo::CFBIC, W::Always},
    {"BeginDate", &CCFCOInfo::BeginDate, W::Optional},
    {"EndDate", &CCFCOInfo::EndDate, W::Optional},
};

const CAttr<CUFCOInfo> kUFCOAttrs[] = {
    {"UFBIC", &CUFCOInfo::UFBIC, W::Always},
};

const CAttr<CTUInfo> kTUAttrs[] = {
    {"TUCode", &CTUInfo::TUCode, W::Always},
    {"Participation", &CTUInfo::Participation, W::Always},
};

const CAttr<CTUInfo> kTUTexts[] = {
    {"Name", &CTUInfo::Name, W::Always},
};

using Self = CED374;
const CAttr<Self> kAttrs[] = {
    {"DictionMode", &Self::DictionMode, W::Always},
};

// Template lines of the form's sections.
const int kTUFirstLine = 18;
const int kCustomerFirstLine = 21;
const int kPURBICLine = 43;
const int kAccLine = 45;
const int kAccBrfLine = 47;
const int kPayeeFirstLine = 50;
const int kPayeeAccLine = 57;
const int kSectionLastLine = 58;
const int kBranchFirstLine = 59;
const int kBranchLastLine = 63;
const int kCFCOLine = 62;

// A code shown through the dictionary of its attribute, as a long text.
CPrintBox codeBox(const CNode &node, const QString &attribute, const QString &code)
{
    return {attribute, node.lookup(attribute, code), true};
}

// Fills the participants form section by section. Every section that has
// no item is blanked, so no later value can land in its placeholders.
class CParticipantsForm
{
public:
    explicit CParticipantsForm(CSimpleRep &report) : report(report) {}

    void fillInstitutions(const CNodeList<CTUInfo> &institutions)
    {
        fillRows(report, kTUFirstLine, kSectionLastLine, institutions,
                 [this](const CTUInfo &tu) { fillInstitution(tu); });
    }

    void fillBranches(const CNodeList<CUFCOInfo> &branches)
    {
        fillRows(report, kBranchFirstLine, kBranchLastLine, branches,
                 [this](const CUFCOInfo &branch) { fillBranch(branch); });
    }

private:
    void fillInstitution(const CTUInfo &tu)
    {
        fillBoxes(report, {
                              {"TUCode", tu.TUCode},
                              {"TUInfo_Name", tu.Name, true},
                              codeBox(tu, QStringLiteral("Participation"), tu.Participation),
                          });
        fillRows(report, kCustomerFirstLine, kSectionLastLine, tu.CustomerInfo,
                 [this](const CRTGSCustomerInfo &c) { fillParticipant(c); });
    }

    void fillParticipant(const CRTGSCustomerInfo &c)
    {
        const CAdditionalConditions &a = c.AdditionalConditions;
        fillBoxes(report, {
                              {"CustomerInfo_Name", c.Name, true},
                              codeBox(c, QStringLiteral("MemberType"), c.MemberType),
                              {"OURBIC", c.OURBIC},
                              {"OCBIC", c.OCBIC},
                              {"UIS", c.UIS},
                              {"BIC", c.BIC},
                              {"ParentBIC", c.ParentBIC},
                              codeBox(c, QStringLiteral("RegistrationMode"), c.RegistrationMode),
                              {"RegistrationDate", c.RegistrationDate},
                              {"ExceptionDate", c.ExceptionDate},
                              codeBox(c, QStringLiteral("StoppageMode"), c.StoppageMode),
                              {"StoppageDate", c.StoppageDate},
                              {"StoppageEndDate", c.StoppageEndDate},
                              codeBox(c, QStringLiteral("StoppageReason"), c.StoppageReason),
                              {"ReasonAddText", c.ReasonAddText.isEmpty() ? QStringLiteral("-") : c.ReasonAddText,
                               true},
                              codeBox(a, QStringLiteral("UrgentPayments"), a.UrgentPayments),
                              codeBox(a, QStringLiteral("SuspendedMode"), a.SuspendedMode),
                              codeBox(a, QStringLiteral("SWIFTMode"), a.SWIFTMode),
                              codeBox(a, QStringLiteral("LimitedMode"), a.LimitedMode),
                              codeBox(a, QStringLiteral("LiquidityBfOD"), a.LiquidityBfOD),
                              codeBox(a, QStringLiteral("LiquidityInOD"), a.LiquidityInOD),
                          });
        listRows(kPURBICLine, QStringLiteral("PURBICInfo_BIC"), c.PURBICInfo,
                 [](const CBICInfo &i) { return i.BIC; });
        listRows(kAccLine, QStringLiteral("Acc"), c.ListAcc, [](const CListAcc &i) { return i.Acc; });
        listRows(kAccBrfLine, QStringLiteral("AccBrf"), c.ListAccBrf,
                 [](const CListAccBrf &i) { return i.AccBrf; });
        fillBoxes(report, {
                              codeBox(c, QStringLiteral("ExecPayeePayts"), c.ExecPayeePayts),
                              codeBox(c, QStringLiteral("DispatchPayeePayts"), c.DispatchPayeePayts),
                          });
        // Without payees the labels stay, with blank values and "-" for the accounts.
        if (c.PayeeInfo.isEmpty()) {
            report.setBlockRange(kPayeeFirstLine, kPayeeAccLine);
            report.setValue(QStringLiteral("PayeeAcc"), "-");
            report.clearUnfilled();
            report.resetBlock();
            return;
        }
        fillRows(report, kPayeeFirstLine, kPayeeAccLine, c.PayeeInfo,
                 [this](const CPayeeInfo &p) { fillPayee(p); });
    }

    void fillPayee(const CPayeeInfo &p)
    {
        fillBoxes(report, payeeBoxes(p));
        listRows(kPayeeAccLine, QStringLiteral("PayeeAcc"), p.PayeeAccInfo,
                 [](const CPayeeAccInfo &i) { return i.PayeeAcc; });
    }

    void fillBranch(const CUFCOInfo &branch)
    {
        report.setValue(QStringLiteral("UFBIC"), branch.UFBIC);
        fillRows(report, kCFCOLine, kCFCOLine, branch.CFCOInfo, [this](const CCFCOInfo &cf) {
            fillBoxes(report, {{"CFBIC", cf.CFBIC}, {"BeginDate", cf.BeginDate}, {"EndDate", cf.EndDate}});
        });
    }

    // A one-line list: a row per item, or one row with "-".
    template <class T, class Value>
    void listRows(int line, const QString &key, const CNodeList<T> &items, Value value)
    {
        if (items.isEmpty())
            report.setValue(key, "-");
        else
            fillRows(report, line, line, items, [&](const T &item) { report.setValue(key, value(item)); });
    }

    CSimpleRep &report;
};

} // namespace

// CCFCOInfo

CCFCOInfo::CCFCOInfo()
{
    nodeName = QStringLiteral("CFCOInfo");
}

ATTR_ELEMENT_IO(CCFCOInfo, kCFCOAttrs)

// CUFCOInfo

CUFCOInfo::CUFCOInfo()
{
    nodeName = QStringLiteral("UFCOInfo");
}

DEFINE_ELEMENT_IO(CUFCOInfo, kUFCOAttrs, kNone, CFCOInfo)

// CTUInfo

CTUInfo::CTUInfo()
{
    nodeName = QStringLiteral("TUInfo");
}

DEFINE_ELEMENT_IO(CTUInfo, kTUAttrs, kTUTexts, CustomerInfo)

// CED374

CED374::CED374()
{
    nodeName = QStringLiteral("ED374");
}

DEFINE_NODE_IO(CED374, CESID, HeaderKind::Esid, kAttrs, kNone, &PartInfo, &InitialED, TUInfo,
               UFCOInfo)

QString CED374::printForm()
{
    CSimpleRep report = serviceReport(*this, kPrintFormED374());
    fillBoxes(report, partBoxes(*this) << codeBox(*this, QStringLiteral("DictionMode"), DictionMode));
    CParticipantsForm form(report);
    form.fillInstitutions(TUInfo);
    form.fillBranches(UFCOInfo);
    return report.text();
}
