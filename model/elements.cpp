/*
 * Maps the XML element types below to their members through tables. In each table, a CAttr entry
 * pairs an attribute name with a member pointer and a Write mode. For CShortPayeeInfo and
 * CPayeeInfo, the same table is used by readAttrs when reading and by writeAttrs when writing, so
 * renaming an entry changes both directions. Most types get their reading and writing from the
 * ELEMENT_IO macros. CShortPayeeInfo and CPayeeInfo read and write by hand, which decides when
 * their sum children appear and in what order. Constructors set nodeName, which writeXml uses as
 * the element name.
 */
#include "model/elements.h"

#include "model/ced.h"

namespace {

using W = Write;

// Each entry gives the attribute name, then the member holding its value, then a Write mode. The
// anonymous namespace keeps these tables visible to this file only.
const CAttr<CAccDocRefID> kAccDocAttrs[] = {
    {"AccDocNo", &CAccDocRefID::AccDocNo, W::Always},
    {"AccDocDate", &CAccDocRefID::AccDocDate, W::Always},
};

const CAttr<CBankRU> kBankAttrs[] = {
    {"BIC", &CBankRU::BIC, W::Always},
    {"CorrespAcc", &CBankRU::CorrespAcc, W::Optional},
};

const CAttr<CCustomerRU> kCustomerAttrs[] = {
    {"PersonalAcc", &CCustomerRU::PersonalAcc, W::Optional},
    {"INN", &CCustomerRU::INN, W::Optional},
    {"KPP", &CCustomerRU::KPP, W::Optional},
};

// Name is kept out of kCustomerAttrs in a table of its own, and that table is passed to
// DEFINE_ELEMENT_IO as an argument separate from the attributes.
const CAttr<CCustomerRU> kCustomerTexts[] = {
    {"Name", &CCustomerRU::Name, W::Always},
};

const CAttr<CDepartmentalInfo> kDepartmentalAttrs[] = {
    {"DrawerStatus", &CDepartmentalInfo::DrawerStatus, W::Optional},
    {"CBC", &CDepartmentalInfo::CBC, W::Optional},
    {"OKATO", &CDepartmentalInfo::OKATO, W::Optional},
    {"PaytReason", &CDepartmentalInfo::PaytReason, W::Optional},
    {"TaxPeriod", &CDepartmentalInfo::TaxPeriod, W::Optional},
    {"DocNo", &CDepartmentalInfo::DocNo, W::Optional},
    {"DocDate", &CDepartmentalInfo::DocDate, W::Optional},
    {"TaxPaytKind", &CDepartmentalInfo::TaxPaytKind, W::Optional},
};

const CAttr<CPartInfo> kPartInfoAttrs[] = {
    {"PartNo", &CPartInfo::PartNo, W::Always},
    {"PartQuantity", &CPartInfo::PartQuantity, W::Always},
    {"PartAggregateID", &CPartInfo::PartAggregateID, W::Always},
};

const CAttr<CBICInfo> kBICInfoAttrs[] = {
    {"BIC", &CBICInfo::BIC, W::Always},
};

const CAttr<CLimitInfo> kLimitInfoAttrs[] = {
    {"PURBIC", &CLimitInfo::PURBIC, W::Optional},
    {"LimitSum", &CLimitInfo::LimitSum, W::Always},
};

const CAttr<CListAcc> kListAccAttrs[] = {
    {"Acc", &CListAcc::Acc, W::Always},
};

const CAttr<CListAccBrf> kListAccBrfAttrs[] = {
    {"AccBrf", &CListAccBrf::AccBrf, W::Always},
};

// Sum is marked Optional and UnlimitedFundsMode Always. CShortPayeeInfo::writeXml still skips a
// sum element when both of these members are empty.
const CAttr<CSumWithUnlimit> kSumWithUnlimitAttrs[] = {
    {"Sum", &CSumWithUnlimit::Sum, W::Optional},
    {"UnlimitedFundsMode", &CSumWithUnlimit::UnlimitedFundsMode, W::Always},
};

const CAttr<CShortPayeeInfo> kShortPayeeInfoAttrs[] = {
    {"PayeeBIC", &CShortPayeeInfo::PayeeBIC, W::Always},
};

const CAttr<CPayeeAccInfo> kPayeeAccInfoAttrs[] = {
    {"PayeeAcc", &CPayeeAccInfo::PayeeAcc, W::Always},
};

const CAttr<CPayeeInfo> kPayeeInfoAttrs[] = {
    {"PayeeBIC", &CPayeeInfo::PayeeBIC, W::Always},
};

const CAttr<CAdditionalConditions> kAdditionalConditionsAttrs[] = {
    {"UrgentPayments", &CAdditionalConditions::UrgentPayments, W::Optional},
    {"SuspendedMode", &CAdditionalConditions::SuspendedMode, W::Optional},
    {"SWIFTMode", &CAdditionalConditions::SWIFTMode, W::Optional},
    {"LimitedMode", &CAdditionalConditions::LimitedMode, W::Optional},
    {"LiquidityBfOD", &CAdditionalConditions::LiquidityBfOD, W::Optional},
    {"LiquidityInOD", &CAdditionalConditions::LiquidityInOD, W::Optional},
};

using R = CRTGSCustomerInfo;
// R abbreviates CRTGSCustomerInfo only for this long table and for kRTGSCustomerTexts.
const CAttr<R> kRTGSCustomerAttrs[] = {
    {"OURBIC", &R::OURBIC, W::Always},
    {"OCBIC", &R::OCBIC, W::Optional},
    {"BIC", &R::BIC, W::Optional},
    {"UIS", &R::UIS, W::Optional},
    {"ParentBIC", &R::ParentBIC, W::Optional},
    {"MemberType", &R::MemberType, W::Always},
    {"RegistrationMode", &R::RegistrationMode, W::Always},
    {"RegistrationDate", &R::RegistrationDate, W::Always},
    {"ExceptionDate", &R::ExceptionDate, W::Optional},
    {"StoppageMode", &R::StoppageMode, W::Optional},
    {"StoppageDate", &R::StoppageDate, W::Optional},
    {"StoppageEndDate", &R::StoppageEndDate, W::Optional},
    {"StoppageReason", &R::StoppageReason, W::Optional},
    {"ReasonAddText", &R::ReasonAddText, W::Optional},
    {"ExecPayeePayts", &R::ExecPayeePayts, W::Optional},
    {"DispatchPayeePayts", &R::DispatchPayeePayts, W::Optional},
    {"ForeignPaytsSystemMode", &R::ForeignPaytsSystemMode, W::Optional},
};
const CAttr<R> kRTGSCustomerTexts[] = {
    {"Name", &R::Name, W::Always},
};

} // namespace

// Types in this group get their I/O from ATTR_ELEMENT_IO, and those in the next group from
// OPTIONAL_ELEMENT_IO. Moving a type from one list to the other changes which macro defines it.
ATTR_ELEMENT_IO(CAccDocRefID, kAccDocAttrs)
ATTR_ELEMENT_IO(CBankRU, kBankAttrs)
ATTR_ELEMENT_IO(CBICInfo, kBICInfoAttrs)
ATTR_ELEMENT_IO(CLimitInfo, kLimitInfoAttrs)
ATTR_ELEMENT_IO(CListAcc, kListAccAttrs)
ATTR_ELEMENT_IO(CListAccBrf, kListAccBrfAttrs)
ATTR_ELEMENT_IO(CSumWithUnlimit, kSumWithUnlimitAttrs)
ATTR_ELEMENT_IO(CPayeeAccInfo, kPayeeAccInfoAttrs)

OPTIONAL_ELEMENT_IO(CDepartmentalInfo, kDepartmentalAttrs)
OPTIONAL_ELEMENT_IO(CPartInfo, kPartInfoAttrs)
OPTIONAL_ELEMENT_IO(CAdditionalConditions, kAdditionalConditionsAttrs)

CBankRU::CBankRU() { nodeName = QStringLiteral("Bank"); }
CDepartmentalInfo::CDepartmentalInfo() { nodeName = QStringLiteral("DepartmentalInfo"); }
CPartInfo::CPartInfo() { nodeName = QStringLiteral("PartInfo"); }
// The written element name is PURBICInfo, not the type's name, and it is set only here.
CBICInfo::CBICInfo() { nodeName = QStringLiteral("PURBICInfo"); }
CLimitInfo::CLimitInfo() { nodeName = QStringLiteral("LimitInfo"); }
CListAcc::CListAcc() { nodeName = QStringLiteral("ListAcc"); }
CListAccBrf::CListAccBrf() { nodeName = QStringLiteral("ListAccBrf"); }
CPayeeAccInfo::CPayeeAccInfo() { nodeName = QStringLiteral("PayeeAccInfo"); }
CAdditionalConditions::CAdditionalConditions() { nodeName = QStringLiteral("AdditionalConditions"); }

// CCustomerRU

CCustomerRU::CCustomerRU() = default;

DEFINE_ELEMENT_IO(CCustomerRU, kCustomerAttrs, kCustomerTexts, &Bank)

// CShortPayeeInfo

CShortPayeeInfo::CShortPayeeInfo()
{
    // MaxPaytSum and TotalPaytsSum share the type CSumWithUnlimit. Giving each its own nodeName
    // here is what tells the two apart when they are written.
    nodeName = QStringLiteral("ShortPayeeInfo");
    MaxPaytSum.nodeName = QStringLiteral("MaxPaytSum");
    TotalPaytsSum.nodeName = QStringLiteral("TotalPaytsSum");
}

// The first parameter is unnamed and ignored, so the attributes are read by kShortPayeeInfoAttrs
// alone.
void CShortPayeeInfo::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kShortPayeeInfoAttrs);
}

CNode *CShortPayeeInfo::getChild(const QString &name)
{
    // Only the two sum members are offered as children; PayeeBIC arrives as an attribute through
    // readAttributes.
    return childOf(*this, name, {&MaxPaytSum, &TotalPaytsSum});
}

bool CShortPayeeInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kShortPayeeInfoAttrs);
    // A sum element is left out without its mode, unless it holds an amount.
    for (CSumWithUnlimit *sum : {&MaxPaytSum, &TotalPaytsSum})
        if (!sum->UnlimitedFundsMode.isEmpty() || !sum->Sum.isEmpty())
            sum->writeXml(writer, ns);
    // Example: if MaxPaytSum holds Sum "500" with no mode and TotalPaytsSum has both fields empty,
    // only MaxPaytSum is written before this closing tag.
    writer->writeEndElement();
    return true;
}

// CPayeeInfo

CPayeeInfo::CPayeeInfo()
{
    nodeName = QStringLiteral("PayeeInfo");
    MaxPaytSum.nodeName = QStringLiteral("MaxPaytSum");
    TotalPaytsSum.nodeName = QStringLiteral("TotalPaytsSum");
}

void CPayeeInfo::readAttributes(const QString &, const CXmlAttributes &attributes)
{
    readAttrs(*this, attributes, kPayeeInfoAttrs);
}

CNode *CPayeeInfo::getChild(const QString &name)
{
    // PayeeAccInfo is listed first here, but the order of writing is set separately in writeXml.
    return childOf(*this, name, {PayeeAccInfo, &MaxPaytSum, &TotalPaytsSum});
}

bool CPayeeInfo::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kPayeeInfoAttrs);
    // Unlike CShortPayeeInfo, the sums go through writeMember rather than the emptiness test.
    // PayeeAccInfo is written after both, so it follows the sums in the output.
    writeMember(*this, MaxPaytSum, writer, ns);
    writeMember(*this, TotalPaytsSum, writer, ns);
    PayeeAccInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

// CRTGSCustomerInfo

CRTGSCustomerInfo::CRTGSCustomerInfo()
{
    nodeName = QStringLiteral("CustomerInfo");
}

// As for CCustomerRU, Name comes from kRTGSCustomerTexts rather than the attribute table, and the
// child members follow as further arguments.
DEFINE_ELEMENT_IO(CRTGSCustomerInfo, kRTGSCustomerAttrs, kRTGSCustomerTexts, &AdditionalConditions,
                  PURBICInfo, ListAcc, ListAccBrf, PayeeInfo)
