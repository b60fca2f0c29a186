#include "messages/statement/statement.h"

QString statementAmount(const QString &amount)
{
    return formatSum(amount, QStringLiteral("."));
}

CPrintBox amountBox(const char *key, const QString &amount)
{
    return {QLatin1String(key), statementAmount(amount), false, 2};
}

QList<CPrintBox> headerBoxes(const CESID &message)
{
    return {
        {"#1", message.nodeName},
        {"EDNo", message.EDNo},
        {"EDDate", message.EDDate},
        {"EDAuthor", message.EDAuthor},
        {"EDReceiver", message.EDReceiver},
    };
}

QList<CPrintBox> referenceBoxes(const QString &prefix, const CEDRefID &ref)
{
    return {
        {prefix + QStringLiteral("_EDNo"), ref.EDNo},
        {prefix + QStringLiteral("_EDDate"), ref.EDDate},
        {prefix + QStringLiteral("_EDAuthor"), ref.EDAuthor},
    };
}

QList<CPrintBox> partInfoBoxes(const CESIDWithPartInfo &message)
{
    QList<CPrintBox> boxes = {
        {"PartNo", message.PartInfo.PartNo},
        {"PartQuantity", message.PartInfo.PartQuantity},
        {"PartAggregateID", message.PartInfo.PartAggregateID},
    };
    return boxes + referenceBoxes(QStringLiteral("InitialED"), message.InitialED);
}

void setWrapped(CSimpleRep &report, const QString &key, const QString &value)
{
    report.setFlowingWrap(true);
    report.setValue(key, value, true);
}
