/*
 * Reads and writes the participants directory: territorial institutions with their customers, and
 * branch groups with their consolidated branches. CParticipantsForm prints it. fillRows copies a
 * template section per item and the fill callbacks nest, so each institution's copy holds its own
 * customer rows, and each customer's copy holds its payee and account rows. Wrapped values find
 * their line by scanning the template for the key, so the fixed constants only bound blocks and
 * one-line lists. A section with no item is blanked so that no later value lands in its
 * placeholders.
 */
#include "messages/besp/ed374.h"

#include "model/templates.h"

#include <QHash>
#include <QRegularExpression>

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

// Name is a text child of TUInfo, not an attribute; readNode, childOf and writeTexts all receive
// this table.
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

// The template line that holds a key.
int templateLineOf(const QString &key)
{
    // Built on the first call. Every template line is scanned for "<key" placeholders, and each
    // key maps to the zero-based index of the line it stands on. A key found on two lines keeps
    // the later one, since insert overwrites.
    static const QHash<QString, int> lines = [] {
        QHash<QString, int> found;
        // The template is split on CRLF, so the indexes count CRLF-ended lines.
        const QStringList text = QString::fromUtf8(kPrintFormED374()).split(QStringLiteral("\r\n"));
        static const QRegularExpression bracket(QStringLiteral("<([^ ,>]+)"));
        for (int i = 0; i < text.size(); ++i)
            for (auto match = bracket.globalMatch(text.at(i)); match.hasNext();)
                found.insert(match.next().captured(1), i);
        return found;
    }();
    // Returns -1 for a key the template lacks, and that value is passed on as setWrapped's line.
    return lines.value(key, -1);
}

// Fills the participants form section by section. Every section that has
// no item is blanked, so no later value can land in its placeholders.
class CParticipantsForm
{
public:
    explicit CParticipantsForm(CSimpleRep &report) : report(report) {}

    void fillInstitutions(const CNodeList<CTUInfo> &institutions)
    {
        blankUnless(fillRows(report, kTUFirstLine, kSectionLastLine, institutions,
                             [this](const CTUInfo &tu) { fillInstitution(tu); }),
                    kTUFirstLine, kSectionLastLine);
    }

    void fillBranches(const CNodeList<CUFCOInfo> &branches)
    {
        blankUnless(fillRows(report, kBranchFirstLine, kBranchLastLine, branches,
                             [this](const CUFCOInfo &branch) { fillBranch(branch); }),
                    kBranchFirstLine, kBranchLastLine);
    }

    // A code shown through the dictionary of its attribute, run on like a text.
    void wrappedCode(const CNode &node, const QString &attribute, const QString &code)
    {
        // The dictionary is looked up on the node that owns the code, under the attribute's own
        // name, for example Participation on the TUInfo.
        wrapped(attribute, node.lookup(attribute, code));
    }

private:
    void fillInstitution(const CTUInfo &tu)
    {
        report.setValue(QStringLiteral("TUCode"), tu.TUCode);
        // Prefixed key, because customers have a Name of their own under CustomerInfo_Name.
        wrapped(QStringLiteral("TUInfo_Name"), tu.Name);
        wrappedCode(tu, QStringLiteral("Participation"), tu.Participation);
        blankUnless(fillRows(report, kCustomerFirstLine, kSectionLastLine, tu.CustomerInfo,
                             [this](const CRTGSCustomerInfo &c) { fillParticipant(c); }),
                    kCustomerFirstLine, kSectionLastLine);
    }

    void fillParticipant(const CRTGSCustomerInfo &c)
    {
        const CAdditionalConditions &a = c.AdditionalConditions;
        wrapped(QStringLiteral("CustomerInfo_Name"), c.Name);
        wrappedCode(c, QStringLiteral("MemberType"), c.MemberType);
        fillBoxes(report, {
                              {"OURBIC", c.OURBIC},
                              {"OCBIC", c.OCBIC},
                              {"UIS", c.UIS},
                              {"BIC", c.BIC},
                              {"ParentBIC", c.ParentBIC},
                          });
        wrappedCode(c, QStringLiteral("RegistrationMode"), c.RegistrationMode);
        fillBoxes(report, {{"RegistrationDate", c.RegistrationDate}, {"ExceptionDate", c.ExceptionDate}});
        wrappedCode(c, QStringLiteral("StoppageMode"), c.StoppageMode);
        fillBoxes(report, {{"StoppageDate", c.StoppageDate}, {"StoppageEndDate", c.StoppageEndDate}});
        wrappedCode(c, QStringLiteral("StoppageReason"), c.StoppageReason);
        // An empty additional text shows as "-" rather than a blank.
        wrapped(QStringLiteral("ReasonAddText"), c.ReasonAddText.isEmpty() ? QStringLiteral("-") : c.ReasonAddText);
        // These six codes are looked up on AdditionalConditions, the node that owns them, not on
        // the customer.
        wrappedCode(a, QStringLiteral("UrgentPayments"), a.UrgentPayments);
        wrappedCode(a, QStringLiteral("SuspendedMode"), a.SuspendedMode);
        wrappedCode(a, QStringLiteral("SWIFTMode"), a.SWIFTMode);
        wrappedCode(a, QStringLiteral("LimitedMode"), a.LimitedMode);
        wrappedCode(a, QStringLiteral("LiquidityBfOD"), a.LiquidityBfOD);
        wrappedCode(a, QStringLiteral("LiquidityInOD"), a.LiquidityInOD);
        // Each list takes one line of the customer block, repeated per item, or shows "-" when
        // empty.
        listRows(kPURBICLine, QStringLiteral("PURBICInfo_BIC"), c.PURBICInfo,
                 [](const CBICInfo &i) { return i.BIC; });
        listRows(kAccLine, QStringLiteral("Acc"), c.ListAcc, [](const CListAcc &i) { return i.Acc; });
        listRows(kAccBrfLine, QStringLiteral("AccBrf"), c.ListAccBrf,
                 [](const CListAccBrf &i) { return i.AccBrf; });
        wrappedCode(c, QStringLiteral("ExecPayeePayts"), c.ExecPayeePayts);
        wrappedCode(c, QStringLiteral("DispatchPayeePayts"), c.DispatchPayeePayts);
        // Without payees the labels stay, with blank values and "-" for the accounts.
        if (!fillRows(report, kPayeeFirstLine, kPayeeAccLine, c.PayeeInfo,
                      [this](const CPayeeInfo &p) { fillPayee(p); })) {
            report.setBlockRange(kPayeeFirstLine, kPayeeAccLine);
            report.setValue(QStringLiteral("PayeeAcc"), "-");
            report.clearUnfilled();
        }
    }

    void fillPayee(const CPayeeInfo &p)
    {
        const QString mode = QStringLiteral("UnlimitedFundsMode");
        const QString dot = QStringLiteral(".");
        fillBoxes(report, {{"PayeeBIC", p.PayeeBIC}, {"MaxSum", formatSum(p.MaxPaytSum.Sum, dot)}});
        // Each sum's mode has its own key, but both look up the shared UnlimitedFundsMode
        // dictionary.
        wrapped(QStringLiteral("MaxUnlimitedFundsMode"), p.lookup(mode, p.MaxPaytSum.UnlimitedFundsMode));
        report.setValue(QStringLiteral("TotSum"), formatSum(p.TotalPaytsSum.Sum, dot));
        wrapped(QStringLiteral("TotUnlimitedFundsMode"), p.lookup(mode, p.TotalPaytsSum.UnlimitedFundsMode));
        listRows(kPayeeAccLine, QStringLiteral("PayeeAcc"), p.PayeeAccInfo,
                 [](const CPayeeAccInfo &i) { return i.PayeeAcc; });
    }

    void fillBranch(const CUFCOInfo &branch)
    {
        report.setValue(QStringLiteral("UFBIC"), branch.UFBIC);
        blankUnless(fillRows(report, kCFCOLine, kCFCOLine, branch.CFCOInfo,
                             [this](const CCFCOInfo &cf) {
                                 fillBoxes(report, {
                                                       {"CFBIC", cf.CFBIC},
                                                       {"BeginDate", cf.BeginDate},
                                                       {"EndDate", cf.EndDate},
                                                   });
                             }),
                    kCFCOLine, kCFCOLine);
    }

    // A one-line list: a row per item, or one row with "-".
    template <class T, class Value>
    void listRows(int line, const QString &key, const CNodeList<T> &items, Value value)
    {
        // When the list is empty fillRows set no block, so the line is chosen here before "-" is
        // set. Otherwise the last item's block stays set.
        if (!fillRows(report, line, line, items, [&](const T &item) { report.setValue(key, value(item)); })) {
            report.setBlockRange(line, line);
            report.setValue(key, "-");
        }
    }

    // Texts run on below their own line.
    void wrapped(const QString &key, const QString &value)
    {
        // The line is the key's line in the raw template text, found by templateLineOf.
        setWrapped(report, templateLineOf(key), key, value);
    }

    void blankUnless(bool filled, int first, int last)
    {
        if (filled)
            return;
        report.setBlockRange(first, last);
        report.clearUnfilled();
    }


    // Held by reference, so the form must not outlive the report it fills.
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

void CUFCOInfo::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kUFCOAttrs);
}

CNode *CUFCOInfo::getChild(const QString &name)
{
    if (name == QLatin1String("CFCOInfo"))
        return CFCOInfo.appendNew();
    return CNode::getChild(name);
}

bool CUFCOInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kUFCOAttrs);
    CFCOInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CTUInfo

CTUInfo::CTUInfo()
{
    nodeName = QStringLiteral("TUInfo");
}

void CTUInfo::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CNode>(*this, name, attributes, kTUTexts, kTUAttrs);
}

CNode *CTUInfo::getChild(const QString &name)
{
    if (name == QLatin1String("CustomerInfo"))
        return CustomerInfo.appendNew();
    return childOf(*this, name, kTUTexts, {});
}

bool CTUInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kTUAttrs);
    writeTexts(*this, writer, ns, kTUTexts);
    CustomerInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CED374

CED374::CED374()
{
    nodeName = QStringLiteral("ED374");
}

void CED374::readAttributes(const QString &name, const CXmlAttributes &attributes)
{
    readNode<CESID>(*this, name, attributes, kAttrs);
}

CNode *CED374::getChild(const QString &name)
{
    if (name == QLatin1String("TUInfo"))
        return TUInfo.appendNew();
    if (name == QLatin1String("UFCOInfo"))
        return UFCOInfo.appendNew();
    return childOf(*this, name, {&PartInfo, &InitialED});
}

bool CED374::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writeHead(*this, writer, ns, kAttrs);
    // Output order: head with DictionMode, then what CESIDWithPartInfo::writeXml writes, then
    // every TUInfo, then every UFCOInfo.
    CESIDWithPartInfo::writeXml(writer, ns);
    TUInfo.writeXml(writer, ns);
    UFCOInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

QString CED374::printForm()
{
    CSimpleRep report = headedForm(kPrintFormED374(), *this);
    fillBoxes(report, {
                          {"PartNo", PartInfo.PartNo},
                          {"PartQuantity", PartInfo.PartQuantity},
                          {"PartAggregateID", PartInfo.PartAggregateID},
                      });
    fillBoxes(report, refBoxes(QStringLiteral("InitialED"), InitialED));
    CParticipantsForm form(report);
    // DictionMode wraps on its own template line, found by key like the other wrapped values.
    form.wrappedCode(*this, QStringLiteral("DictionMode"), DictionMode);
    form.fillInstitutions(TUInfo);
    form.fillBranches(UFCOInfo);
    return report.text();
}
