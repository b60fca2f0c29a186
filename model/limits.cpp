/*
 * Holds the element limit that reading and writing consult, and reads, checks and totals amounts
 * in kopecks given as text. CElementLimit lowers the limit for its lifetime and restores the value
 * it found, so nested limits unwind in reverse order. isAmount underlies readAmount and
 * checkAmount; CAmountTotal reads each item through readAmount, keeps the first failing item, and
 * uses overflow-checked sums, so its total is either exact or marked uncounted.
 */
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
    // Clamped, so a CElementLimit can only lower the limit: CElementLimit(5000000) still leaves
    // 2000000.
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

bool isAmount(const QString &text, AmountSign sign)
{
    // The minus is skipped only with AmountSign::Minus: "-" alone leaves 0 digits and fails, and
    // "-5" without Minus fails on '-'.
    const int start = sign == AmountSign::Minus && text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int digits = text.size() - start;
    if (digits < 1 || digits > 18)
        return false;
    for (int i = start; i < text.size(); ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

bool readAmount(const QString &text, qint64 *value, AmountSign sign)
{
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    if (!isAmount(text, sign))
        return false;
    *value = text.toLongLong();
    return true;
}

QString notAmountText(const QString &place, const QString &field, const QString &text)
{
    return QStringLiteral("%1: %2 \"%3\" — не сумма в копейках (нужно целое число от 1 до 18 цифр, без знака).")
        .arg(place, field, text);
}

void checkAmount(const QString &place, const QString &field, const QString &text, const CAmountReport &report)
{
    if (!text.isEmpty() && !isAmount(text))
        report(notAmountText(place, field, text));
}

bool addAmount(qint64 *total, qint64 amount)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(*total, amount, &sum))
        return false;
    *total = sum;
    return true;
}

bool totalFits(qint64 total)
{
    return total <= kMaxAmount && total >= -kMaxAmount;
}

QString totalLimitText(const QString &what)
{
    return QStringLiteral("Сумма %1 больше 18 цифр: итог в поле Sum не помещается (не больше %2 коп.).")
        .arg(what)
        .arg(kMaxAmount);
}

void CAmountTotal::add(const QString &amount, int item)
{
    qint64 value = 0;
    if (read(amount, &value, item))
        m_counted = m_counted && addAmount(&m_value, value);
}

void CAmountTotal::addChange(const QString &from, const QString &to, int item)
{
    qint64 before = 0;
    qint64 after = 0;
    qint64 change = 0;
    if (read(from, &before, item) && read(to, &after, item))
        m_counted = m_counted && !__builtin_sub_overflow(after, before, &change) && addAmount(&m_value, change);
}

void CAmountTotal::addNone(int item)
{
    // Only the first such item is kept.
    if (m_badItem < 0)
        m_badItem = item;
}

bool CAmountTotal::read(const QString &text, qint64 *value, int item)
{
    if (readAmount(text, value, m_sign))
        return true;
    if (m_badItem < 0)
        m_badItem = item;
    return false;
}
