#pragma once

// Element classes shared by several messages.

#include "model/node.h"
#include "model/schema.h"

// Declares the reading and writing overrides of an element class.
#define NODE_ELEMENT_IO                                                                  \
    void readAttributes(const QString &name, const CXmlAttributes &attributes) override; \
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override;

// Defines the reader and writer of an element that holds attributes only;
// `omitEmpty` leaves the element out whole when all its attributes are empty.
#define ATTR_ELEMENT_IO_IMPL(Class, table, omitEmpty)                              \
    void Class::readAttributes(const QString &, const CXmlAttributes &attributes)  \
    {                                                                              \
        readAttrs(*this, attributes, table);                                       \
    }                                                                              \
    bool Class::writeXml(QXmlStreamWriter *writer, const QString &ns)              \
    {                                                                              \
        if (!(omitEmpty && omitWhenEmpty(*this, table)))                           \
            writeAttrElement(*this, writer, ns, table);                            \
        return true;                                                               \
    }

#define ATTR_ELEMENT_IO(Class, table) ATTR_ELEMENT_IO_IMPL(Class, table, false)
#define OPTIONAL_ELEMENT_IO(Class, table) ATTR_ELEMENT_IO_IMPL(Class, table, true)

// Reference to an accounting document ("AccDoc"); named by its owner.
class CAccDocRefID : public CNode
{
public:
    NODE_ELEMENT_IO
    QString AccDocNo;
    QString AccDocDate;
};

class CBankRU : public CNode
{
public:
    CBankRU();
    NODE_ELEMENT_IO
    QString BIC;
    QString CorrespAcc;
};

// Payer or payee of a payment; named by its owner.
class CCustomerRU : public CNode
{
public:
    CCustomerRU();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString PersonalAcc;
    QString INN;
    QString KPP;
    QString Name;
    CBankRU Bank;
};

// Tax details; left out when empty.
class CDepartmentalInfo : public CNode
{
public:
    CDepartmentalInfo();
    NODE_ELEMENT_IO
    QString DrawerStatus;
    QString CBC;
    QString OKATO;
    QString PaytReason;
    QString TaxPeriod;
    QString DocNo;
    QString DocDate;
    QString TaxPaytKind;
};

// Part information of a multi-part message; left out when empty.
class CPartInfo : public CNode
{
public:
    CPartInfo();
    NODE_ELEMENT_IO
    QString PartNo;
    QString PartQuantity;
    QString PartAggregateID;
};

class CBICInfo : public CNode
{
public:
    CBICInfo();
    NODE_ELEMENT_IO
    QString BIC;
};

class CLimitInfo : public CNode
{
public:
    CLimitInfo();
    NODE_ELEMENT_IO
    QString PURBIC;
    QString LimitSum;
};

class CListAcc : public CNode
{
public:
    CListAcc();
    NODE_ELEMENT_IO
    QString Acc;
};

class CListAccBrf : public CNode
{
public:
    CListAccBrf();
    NODE_ELEMENT_IO
    QString AccBrf;
};

// An amount with its unlimited-funds mode; named by its owner.
class CSumWithUnlimit : public CNode
{
public:
    NODE_ELEMENT_IO
    QString Sum;
    QString UnlimitedFundsMode;
};

// A payee's limits: each sum element only when its mode or amount is set,
// whatever writeEmptyValues says.
class CShortPayeeInfo : public CNode
{
public:
    CShortPayeeInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString PayeeBIC;
    CSumWithUnlimit MaxPaytSum;
    CSumWithUnlimit TotalPaytsSum;
};

class CPayeeAccInfo : public CNode
{
public:
    CPayeeAccInfo();
    NODE_ELEMENT_IO
    QString PayeeAcc;
};

class CPayeeInfo : public CNode
{
public:
    CPayeeInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString PayeeBIC;
    CSumWithUnlimit MaxPaytSum;
    CSumWithUnlimit TotalPaytsSum;
    CNodeList<CPayeeAccInfo> PayeeAccInfo{"PayeeAccInfo"};
};

// Left out when empty.
class CAdditionalConditions : public CNode
{
public:
    CAdditionalConditions();
    NODE_ELEMENT_IO
    QString UrgentPayments;
    QString SuspendedMode;
    QString SWIFTMode;
    QString LimitedMode;
    QString LiquidityBfOD;
    QString LiquidityInOD;
};

// A participant of the RTGS system ("CustomerInfo").
class CRTGSCustomerInfo : public CNode
{
public:
    CRTGSCustomerInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;
    QString OURBIC;
    QString OCBIC;
    QString BIC;
    QString UIS;
    QString ParentBIC;
    QString MemberType;
    QString RegistrationMode;
    QString RegistrationDate;
    QString ExceptionDate;
    QString StoppageMode;
    QString StoppageDate;
    QString StoppageEndDate;
    QString StoppageReason;
    QString ReasonAddText;
    QString ExecPayeePayts;
    QString DispatchPayeePayts;
    QString ForeignPaytsSystemMode;
    QString Name;
    CAdditionalConditions AdditionalConditions;
    CNodeList<CBICInfo> PURBICInfo{"PURBICInfo"};
    CNodeList<CListAcc> ListAcc{"ListAcc"};
    CNodeList<CListAccBrf> ListAccBrf{"ListAccBrf"};
    CNodeList<CPayeeInfo> PayeeInfo{"PayeeInfo"};
};

// True when an element that is left out when empty should be left out.
template <class T, std::size_t N>
bool omitWhenEmpty(const T &node, const CAttr<T> (&table)[N])
{
    return !node.mandatory && !writeEmptyValues && allEmpty(node, table);
}
