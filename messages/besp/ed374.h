#pragma once

#include "messages/besp/besp.h"

// A branch under an authorised branch, with the dates of its mode.
class CCFCOInfo : public CNode
{
public:
    CCFCOInfo();
    NODE_ELEMENT_IO

    QString CFBIC;
    QString BeginDate;
    QString EndDate;
};

// An authorised branch of a credit organisation with its branches.
class CUFCOInfo : public CNode
{
public:
    CUFCOInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString UFBIC;
    CNodeList<CCFCOInfo> CFCOInfo;
};

// A territorial institution with its participants.
class CTUInfo : public CNode
{
public:
    CTUInfo();
    NODE_ELEMENT_IO
    CNode *getChild(const QString &name) override;

    QString TUCode;
    QString Participation;
    QString Name;
    CNodeList<CRTGSCustomerInfo> CustomerInfo;
};

// The directory of the participants of the RTGS system.
class CED374 : public CESIDWithPartInfo
{
public:
    CED374();
    BESP_MESSAGE_IO
    CNode *getChild(const QString &name) override;

    QString DictionMode;
    CNodeList<CTUInfo> TUInfo;
    CNodeList<CUFCOInfo> UFCOInfo;
};
