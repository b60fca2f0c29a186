/*
 * Spells a digit string of kopecks or cents as Russian words into m_result. convert splits
 * everything above the last two digits into groups of three from the right. spellTriad appends
 * each nonzero group with its scale noun, or with the currency noun for the lowest group. convert
 * then appends the last two digits as digits with the minor noun. nounAt picks a noun form from a
 * group's last digit, and capitalise upper-cases the first letter through QString, because a
 * Cyrillic letter is more than one UTF-8 byte.
 */
#include "model/sumstr.h"

#include <QString>

#include <algorithm>

namespace {

using Noun = CSumStr::Noun;

// Index 0 is empty, so a zero digit adds no word, only the one blank appendBlank leaves.
const char *const kUnitsMale[10] = {
    "", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять",
};
const char *const kUnitsFemale[10] = {
    "", "одна", "две", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять",
};
const char *const kTeens[10] = {
    "десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать",
    "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать",
};
const char *const kTens[10] = {
    "", "десять", "двадцать", "тридцать", "сорок",
    "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто",
};
const char *const kHundreds[10] = {
    "", "сто", "двести", "триста", "четыреста",
    "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот",
};

// Indexed by the group's place counted from the right; place 0 is the
// currency's own.
const Noun kPlaces[5] = {
    {nullptr, nullptr, nullptr},
    {"тысяча", "тысячи", "тысяч"},
    {"миллион", "миллиона", "миллионов"},
    {"миллиард", "миллиарда", "миллиардов"},
    {"триллион", "триллиона", "триллионов"},
};

struct Currency
{
    Noun major;
    Noun minor;
};

const Currency kRoubles = {{"рубль", "рубля", "рублей"}, {"копейка", "копейки", "копеек"}};
const Currency kDollars = {{"доллар США", "доллара США", "долларов США"}, {"цент", "цента", "центов"}};

const char kOverflow[] = "сумма прописью: ";
// Seventeen digits leave at most 15 whole digits, which is five groups, exactly the places 0 to 4
// of kPlaces.
const int kMaxDigits = 17;

const char *nounAt(const Noun &noun, int digit)
{
    if (digit == 1)
        return noun.one;
    return digit >= 2 && digit <= 4 ? noun.few : noun.many;
}

} // namespace

const QByteArray &CSumStr::convert(const QByteArray &digits, bool capitalise, int currency)
{
    m_result.clear();
    const int length = digits.size();
    if (length > kMaxDigits) {
        m_result = kOverflow + digits;
        return m_result;
    }
    if (length == 0)
        return m_result;
    // A single digit gets a leading zero so two minor digits always exist: "5" becomes "05" and is
    // spelled "05 копеек", with no major noun since no group exists.
    const QByteArray work = length == 1 ? '0' + digits : digits;
    const Currency &money = currency == 0 ? kRoubles : kDollars;

    // The whole part in groups of three from the right; the first takes the rest.
    const int whole = std::max(0, length - 2);
    const int groups = (whole + 2) / 3;
    int position = 0;
    bool unitsSpelled = false;
    for (int place = groups - 1; place >= 0; --place) {
        // The top group takes what the full groups leave: for "123456", whole is 4 and groups is
        // 2, so the thousands group is "1" and the lowest group is "234".
        const int count = place == groups - 1 ? whole - 3 * place : 3;
        const Words &units = place == 1 ? kUnitsFemale : kUnitsMale;
        const Noun &noun = place == 0 ? money.major : kPlaces[place];
        unitsSpelled = spellTriad(work.constData() + position, count, units, noun);
        position += count;
    }
    // unitsSpelled comes from the lowest group alone: for "100000" that group is all zeros, so the
    // currency noun is added here in its many form, after the thousands.
    if (!unitsSpelled && !m_result.isEmpty()) {
        m_result += money.major.many;
        appendBlank(m_result);
    }

    const QByteArray minor = work.right(2);
    m_result += minor;
    appendBlank(m_result);
    // 10 to 19 take the many form whatever their last digit; otherwise the last digit picks the
    // form.
    m_result += minor.at(0) == '1' ? money.minor.many : nounAt(money.minor, digitValue(minor.at(1)));

    if (capitalise && !(m_result.at(0) >= '0' && m_result.at(0) <= '9'))
        this->capitalise();
    return m_result;
}

bool CSumStr::spellTriad(const char *digits, int count, const Words &units, const Noun &noun)
{
    // An all-zero group adds nothing, not even its scale noun.
    if (std::all_of(digits, digits + count, [](char c) { return c == '0'; }))
        return false;
    QByteArray group;
    const auto word = [&group](const char *text) {
        group += text;
        appendBlank(group);
    };
    if (count == 3)
        word(kHundreds[digitValue(digits[0])]);
    const int last = digitValue(digits[count - 1]);
    // A middle digit of 1 makes a teen word that replaces the tens and units, and the noun always
    // takes its many form.
    if (count >= 2 && digits[count - 2] == '1') {
        word(kTeens[last]);
        word(noun.many);
    } else {
        if (count >= 2)
            word(kTens[digitValue(digits[count - 2])]);
        word(units[last]);
        word(nounAt(noun, last));
    }
    // An empty hundreds or tens word still leaves one leading blank, which is cut here;
    // appendBlank keeps later blanks from doubling.
    if (group.startsWith(' '))
        group.remove(0, 1);
    m_result += group;
    return true;
}

void CSumStr::appendBlank(QByteArray &text)
{
    if (!text.endsWith(' '))
        text += ' ';
}

int CSumStr::digitValue(char c)
{
    // A byte that is not a digit counts as 0, which selects the empty words.
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

void CSumStr::capitalise()
{
    QString text = QString::fromUtf8(m_result);
    text[0] = text.at(0).toUpper();
    m_result = text.toUtf8();
}
