#include "model/limits.h"

namespace {

int currentElementLimit = kMaxElements;

} // namespace

int elementLimit()
{
    return currentElementLimit;
}

CElementLimit::CElementLimit(int limit)
    : previous(currentElementLimit)
{
    currentElementLimit = qMin(limit, kMaxElements);
}

CElementLimit::~CElementLimit()
{
    currentElementLimit = previous;
}

QString itemLimitText()
{
    return QStringLiteral("Предел программы: не больше %1 ЭС в одном документе.").arg(kMaxItems);
}

bool addAmount(qint64 *total, qint64 amount)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(*total, amount, &sum) || sum > kMaxAmount || sum < -kMaxAmount)
        return false;
    *total = sum;
    return true;
}

QString totalLimitText(const QString &what)
{
    return QStringLiteral("Сумма %1 больше 18 цифр: итог в поле Sum не помещается (не больше %2 коп.).")
        .arg(what)
        .arg(kMaxAmount);
}
