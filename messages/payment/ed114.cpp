#include "messages/payment/ed114.h"

namespace {

using Self = CED114;
using W = Write;

const CAttr<Self> kAttrs[] = {
    {"Sum", &Self::Sum, W::Always},
    {"TransKind", &Self::TransKind, W::Always},
    {"Priority", &Self::Priority, W::Always},
    {"ReceiptDateCollectBank", &Self::ReceiptDateCollectBank, W::Optional},
    {"FileDate", &Self::FileDate, W::Optional},
    {"SystemCode", &Self::SystemCode, W::Optional},
    {"PaymentID", &Self::PaymentID, W::Optional},
};

const CAttr<Self> kTexts[] = {
    {"Purpose", &Self::Purpose, W::Always},
};

const CFieldRef<Self> kFields[] = {
    NODE_FIELD(Field::AccDocNo, AccDoc.AccDocNo),
    NODE_FIELD(Field::AccDocDate, AccDoc.AccDocDate),
    NODE_FIELD(Field::Sum, Sum),
    NODE_FIELD(Field::PayerINN, Payer.INN),
    NODE_FIELD(Field::PayerName, Payer.Name),
    NODE_FIELD(Field::PayerPersonalAcc, Payer.PersonalAcc),
    NODE_FIELD(Field::PayerBIC, Payer.Bank.BIC),
    NODE_FIELD(Field::PayerCorrespAcc, Payer.Bank.CorrespAcc),
    NODE_FIELD(Field::PayeeBIC, Payee.Bank.BIC),
    NODE_FIELD(Field::PayeeCorrespAcc, Payee.Bank.CorrespAcc),
    NODE_FIELD(Field::PayeeINN, Payee.INN),
    NODE_FIELD(Field::PayeeName, Payee.Name),
    NODE_FIELD(Field::PayeePersonalAcc, Payee.PersonalAcc),
    NODE_FIELD(Field::TransKind, TransKind),
    NODE_FIELD(Field::Priority, Priority),
    NODE_FIELD(Field::Purpose, Purpose),
    NODE_FIELD(Field::FileDate, FileDate),
    NODE_FIELD(Field::ReceiptDateCollectBank, ReceiptDateCollectBank),
    NODE_FIELD(Field::SystemCode, SystemCode),
    NODE_FIELD(Field::PaymentID, PaymentID),
    NODE_FIELD(Field::PayerKPP, Payer.KPP),
    NODE_FIELD(Field::PayeeKPP, Payee.KPP),
};

} // namespace

CED114::CED114()
{
    nodeName = QStringLiteral("ED114");
    AccDoc.nodeName = QStringLiteral("AccDoc");
    Payer.nodeName = QStringLiteral("Payer");
    Payee.nodeName = QStringLiteral("Payee");
    TransKind = QStringLiteral("06");
}

void CED114::readAttributes(const QString &name, const QXmlAttributes &attributes)
{
    if (readText(*this, name, attributes, kTexts))
        return;
    CEDRefID::readAttributes(name, attributes);
    readAttrs(*this, attributes, kAttrs);
}

CNode *CED114::getChild(const QString &name)
{
    if (name == nodeName || isText(name, kTexts))
        return this;
    return pickChild(name, {&AccDoc, &Payer, &Payee, &DepartmentalInfo});
}

bool CED114::writeXml(QXmlStreamWriter *writer, const QString &ns)
{
    writer->writeStartElement(ns, nodeName);
    writeRefAttributes(writer);
    writeAttrs(*this, writer, kAttrs);
    AccDoc.writeXml(writer, ns);
    Payer.writeXml(writer, ns);
    Payee.writeXml(writer, ns);
    writeText(writer, ns, "Purpose", Purpose, W::Always);
    DepartmentalInfo.writeXml(writer, ns);
    writer->writeEndElement();
    return true;
}

bool CED114::copyTo(CNode *dest)
{
    return copyNode(*this, dest);
}

QString &CED114::field(int id)
{
    QString *value = findField(*this, id, kFields);
    return value ? *value : emptyField();
}
