#include "messages/payment/ed111.h"

namespace {

using W = Write;

const CAttr<CCustomerMemoOrder> kSideAttrs[] = {
    {"Acc", &CCustomerMemoOrder::Acc, W::Always},
    {"BIC", &CCustomerMemoOrder::BIC, W::Always},
};

const CAttr<CCustomerMemoOrder> kSideTexts[] = {
    {"AccName", &CCustomerMemoOrder::AccName, W::Always},
};

using Self = CED111;

const CAttr<Self> kAttrs[] = {
    {"PaytKind", &Self::PaytKind, W::Optional},
    {"Sum", &Self::Sum, W::Always},
    {"TransKind", &Self::TransKind, W::Always},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"SessionID", &Self::SessionID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"RefDocInfo", &Self::RefDocInfo, W::Optional},
};

const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::AccDocNo, InitialAccDoc.AccDocNo),
    NODE_FIELD(Field::AccDocDate, InitialAccDoc.AccDocDate),
    NODE_FIELD(Field::PaytKind, PaytKind),
    NODE_FIELD(Field::Sum, Sum),
    NODE_FIELD(Field::PayerName, MemoOrderPayer.AccName),
    NODE_FIELD(Field::PayerPersonalAcc, MemoOrderPayer.Acc),
    NODE_FIELD(Field::PayerBIC, MemoOrderPayer.BIC),
    NODE_FIELD(Field::PayeeBIC, MemoOrderPayee.BIC),
    NODE_FIELD(Field::PayeeName, MemoOrderPayee.AccName),
    NODE_FIELD(Field::PayeePersonalAcc, MemoOrderPayee.Acc),
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Purpose, RefDocInfo),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::SessionID, SessionID),
};

} // namespace

CInitialAccDoc::CInitialAccDoc()
{
    nodeName = QStringLiteral("InitialAccDoc");
}

// CCustomerMemoOrder

void CCustomerMemoOrder::readAttributes(const QString &name, const QXmlAttributes &attributes)
{
    if (!readText(*this, name, attributes, kSideTexts))
        readAttrs(*this, attributes, kSideAttrs);
}

CNode *CCustomerMemoOrder::getChild(const QString &name)
{
    return name == nodeName || isText(name, kSideTexts) ? this : nullptr;
}

bool CCustomerMemoOrder::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeAttrs(*this, writer, kSideAttrs);
    writeText(writer, ns, "AccName", AccName, W::Always);
    writer->writeEndElement();
    return true;
}

// CED111

CED111::CED111()
{
    nodeName = QStringLiteral("ED111");
    MemoOrderPayer.nodeName = QStringLiteral("MemoOrderPayer");
    MemoOrderPayee.nodeName = QStringLiteral("MemoOrderPayee");
    InitialED.nodeName = QStringLiteral("InitialED");
    TransKind = QStringLiteral("09");
}

void CED111::readAttributes(const QString &name, const QXmlAttributes &attributes)
{
    if (readText(*this, name, attributes, kTexts))
        return;
    CEDRefID::readAttributes(name, attributes);
    readAttrs(*this, attributes, kAttrs);
}

CNode *CED111::getChild(const QString &name)
{
    if (name == nodeName || isText(name, kTexts))
        return this;
    return pickChild(name, {&InitialAccDoc, &MemoOrderPayer, &MemoOrderPayee, &InitialED});
}

bool CED111::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    InitialAccDoc.writeXml(writer, ns);
    MemoOrderPayer.writeXml(writer, ns);
    MemoOrderPayee.writeXml(writer, ns);
    writeText(writer, ns, "RefDocInfo", RefDocInfo, W::Optional);
    InitialED.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

bool CED111::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString &CED111::field(int id)
{
    QString *value = findField(*this, id, kFields);
    return value ? *value : emptyField();
}
