/*
 * Turns stored field texts into readable forms and back. Dates are remapped by sorting their
 * characters into day, month and year pools. formatSum normalises kopeck amounts, and the print,
 * naming and word helpers build on it. Account keys come from weighted digits. assignEdIdentity
 * refuses a document that cannot be written before it draws any number, and saveToFreeEdFile
 * retries nextEdFilePath until a save creates its file.
 */
#include "model/formatting.h"

#include "model/ced.h"
#include "model/savefile.h"
#include "model/settings.h"
#include "model/sumstr.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The pool of a pattern letter: 0 day or hour, 1 month or minute, 2 year or
// second; -1 for a literal.
int datePool(QChar c)
{
    // A character above Latin-1 switches on 0, which no case matches, so it is a literal.
    switch (c.unicode() > 0xff ? 0 : c.toUpper().toLatin1()) {
    case 'D':
    case 'H':
        return 0;
    case 'M':
        return 1;
    case 'Y':
    case 'S':
        return 2;
    default:
        return -1;
    }
}

struct PaytKind
{
    const char *from;
    const char *to;
};

// The first match wins; code 5 is left to paytKindText, whose flag picks its word.
const PaytKind kPaytKinds[] = {
    {"почтой", "2"}, {"телеграфом", "3"}, {"срочно", "4"}, {"экстренный", "5"},
    {"2", "почтой"}, {"3", "телеграфом"}, {"4", "срочно"},
};

bool isDigit(QChar c)
{
    // Only ASCII digits pass, so digitValue always gives 0 to 9 after this test.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The digit a currency character stands for, or -1.
int currencyDigit(QChar c)
{
    if (isDigit(c))
        return c.digitValue();
    static const QString letters = QStringLiteral("ABCEHKMPTX");
    // A letter gives its position in the list, 'A' being 0 and 'X' 9; any other character gives
    // -1.
    return letters.indexOf(c);
}

const int kAccountLength = 20;
const int kBicLength = 9;
const int kCurrencyIndex = 5;
const int kKeyIndex = 8;

} // namespace

QString notAmountWords()
{
    return QStringLiteral("не сумма");
}

QString convertDate(const QString &value, const QString &from, const QString &to)
{
    if (value.size() != from.size())
        return value;
    QString pools[3];
    // "1234-56-78" under "YYYY-MM-DD" fills pools 0, 1 and 2 with "78", "56" and "1234".
    for (int i = 0; i < from.size(); ++i) {
        const int pool = datePool(from.at(i));
        if (pool >= 0)
            pools[pool] += value.at(i);
    }
    QString result;
    int run = 0;
    // run is how far the current run of one letter has read its pool, and a letter past the pool's
    // end adds nothing. To "DD.MM.YYYY" the pools above give "78.56.1234".
    for (int i = 0; i < to.size(); ++i) {
        const QChar c = to.at(i);
        const int pool = datePool(c);
        if (pool < 0) {
            result += c;
            run = 0;
        } else if (run < pools[pool].size()) {
            result += pools[pool].at(run++);
        }
        // A change of letter, case ignored, restarts the next run at its pool's start, even from D
        // to H.
        if (i + 1 < to.size() && to.at(i + 1).toUpper() != c.toUpper())
            run = 0;
    }
    return result;
}

QString fromXmlDate(const QString &value)
{
    return convertDate(value, QStringLiteral("YYYY-MM-DD"), QStringLiteral("DD.MM.YYYY"));
}

QString toXmlDate(const QString &value)
{
    return convertDate(value, QStringLiteral("DD.MM.YYYY"), QStringLiteral("YYYY-MM-DD"));
}

QString formatSum(QString amount, const QString &separator)
{
    const bool negative = amount.startsWith(QLatin1Char('-'));
    QString digits = negative ? amount.mid(1) : amount;
    // Anything but an optionally signed run of digits is shown as it is.
    if (digits.isEmpty() || !allDigits(digits))
        return amount;
    // One digit always stays: "0005" becomes "5" and "000" becomes "0".
    int zeros = 0;
    while (zeros < digits.size() - 1 && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    digits.remove(0, zeros);
    const bool zero = digits == QLatin1String("0");
    // "5" pads to "005" and takes the separator before its last two digits, giving "0.05". A zero
    // also loses its minus, so "-000" gives "0.00".
    digits = digits.rightJustified(3, QLatin1Char('0'));
    digits.insert(digits.size() - 2, separator);
    return negative && !zero ? QLatin1Char('-') + digits : digits;
}

QString formatSumNumber(qint64 amount, const QString &separator)
{
    return formatSum(QString::number(amount), separator);
}

QString printedAmount(const QString &amount, const QString &separator, AmountSign sign)
{
    return amount.isEmpty() || isAmount(amount, sign) ? formatSum(amount, separator) : notAmountWords();
}

namespace {

// A figure named to the user: shown when it is a number, else quoted, or
// "(пусто)" for an empty one.
QString namedFigure(const QString &text, const QString &shown)
{
    if (text.isEmpty())
        return QStringLiteral("(пусто)");
    return isAmount(text) ? shown : QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString namedAmount(const QString &amount, const QString &separator)
{
    return namedFigure(amount, formatSum(amount, separator));
}

QString namedCount(const QString &count)
{
    return namedFigure(count, count);
}

QString paytKindText(const QString &value, bool urgentIsSrochno)
{
    for (const PaytKind &kind : kPaytKinds)
        if (value == QString::fromUtf8(kind.from))
            return QString::fromUtf8(kind.to);
    if (value == QLatin1String("5"))
        return QString::fromUtf8(urgentIsSrochno ? "срочно" : "экстренный");
    return value;
}

QString calcAccountKey(QString bic, QString account, bool isUbr)
{
    const QString invalid = QStringLiteral("Недопустимый код");
    // Only the bank code is checked for digits here; the account's characters are checked in the
    // loop.
    if (bic.size() != kBicLength || !allDigits(bic) || account.size() != kAccountLength)
        return invalid;
    const QChar currency = account.at(kCurrencyIndex).toUpper();
    const int currencyValue = currencyDigit(currency);
    if (currencyValue < 0)
        return invalid;

    // Three bank-code digits lead, then the twenty account positions follow: 23 digits weighted 7,
    // 1 and 3 in turn.
    QString digits = isUbr ? QLatin1Char('0') + bic.mid(4, 2) : bic.mid(6, 3);
    for (int i = 0; i < kAccountLength; ++i) {
        // The key position counts as zero, so the old key never affects the new one.
        if (i == kCurrencyIndex)
            digits += QChar(QLatin1Char('0' + currencyValue));
        else if (i == kKeyIndex)
            digits += QLatin1Char('0');
        else if (isDigit(account.at(i)))
            digits += account.at(i);
        else
            return invalid;
    }
    static const int kWeights[3] = {7, 1, 3};
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * kWeights[i % 3];
    // A sum of 47 gives 7 * 3 = 21, so the key is 1.
    const int key = sum % 10 * 3 % 10;

    account[kCurrencyIndex] = currency;
    account[kKeyIndex] = QLatin1Char('0' + key);
    return account;
}

namespace {

// A fresh EDNo with the EDDate and EDAuthor it was drawn under.
bool stamp(CED *ed, QString *error)
{
    // All three fields come from one draw; a failed draw leaves the document untouched.
    Settings::CEdIdentity identity;
    if (!Settings::nextEdIdentity(&identity, error))
        return false;
    ed->EDNo = identity.number;
    ed->EDDate = identity.day;
    ed->EDAuthor = identity.author;
    ed->noteChange();
    return true;
}

} // namespace

bool assignEdIdentity(CED *ed, QString *error)
{
    // A document the program would not read back takes no number.
    const QString refusal = ed->writeRefusal();
    // This is checked before any draw, so a refused document draws no number.
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // Nor one under a day that is no date: the draw refuses it.
    if (!stamp(ed, error))
        return false;
    ed->setSystemCode(Settings::SystemCode);
    if (!ed->updateTotals(error))
        return false;
    // A failing item returns false with the document and the earlier items already stamped.
    for (int i = 0; i < ed->itemCount(); ++i) {
        CED *item = ed->item(i);
        if (item && !stamp(item, error))
            return false;
    }
    return true;
}

QString nextEdFilePath(const QString &directory, const QString &suffix, QString *error)
{
    // One builder serves both the taken test and the result, so the path checked is the path
    // returned.
    const auto path = [&](const QString &name) { return directory + QLatin1Char('/') + name + QLatin1Char('.') + suffix; };
    const QString name = Settings::nextFreeFileName(
        QStringLiteral("ED"), [&path](const QString &name) { return fileNameTaken(path(name)); }, error,
        Settings::NameUse::Messages);
    return name.isEmpty() ? QString() : path(name);
}

bool saveToFreeEdFile(CNode *node, QString *path, QString *error)
{
    const QFileInfo first(*path);
    for (;;) {
        bool taken = false;
        if (node->saveToNewFile(*path, &taken, error))
            return true;
        // Only a name taken by another file leads to a retry, in the first path's directory and
        // with its suffix.
        if (!taken)
            return false;
        const QString next = nextEdFilePath(first.absolutePath(), first.suffix(), error);
        if (next.isEmpty())
            return false;
        *path = next;
    }
}

QString sumInWords(const QString &amount)
{
    if (!amount.isEmpty() && !isAmount(amount))
        return notAmountWords();
    CSumStr words;
    QString text = QString::fromUtf8(words.convert(amount.toUtf8(), true, 0));
    // An empty result stays empty; only the first character is upper-cased.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}
