/*
 * Builds pieces of Python source from arbitrary text. pythonStringLiteral walks the UTF-16 text,
 * joins each surrogate pair into one code point, and lets literalCharacter choose a short escape,
 * the character itself, or a hex escape from escaped. isPlainName accepts only ASCII identifiers
 * that are not keywords and do not begin with two underscores.
 */
#include "scripting/pythonsource.h"

#include <QStringList>

namespace {

// Python's reserved words; isPlainName rejects a name equal to any of them.
const char *const kKeywords[] = {
    "False", "None",   "True",    "and",      "as",       "assert", "async",  "await",
    "break", "class",  "continue", "def",     "del",      "elif",   "else",   "except",
    "finally", "for",  "from",    "global",   "if",       "import", "in",     "is",
    "lambda", "nonlocal", "not",  "or",       "pass",     "raise",  "return", "try",
    "while", "with",   "yield",
};

// Printable as Python's str.isprintable() judges it: no control, format,
// surrogate, private-use or unassigned character, no separator but the blank.
bool isPrintable(uint code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    case QChar::Separator_Space:
        return code == ' ';
    default:
        return true;
    }
}

QString escaped(uint code)
{
    if (code < 0x100)
        return QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
    if (code < 0x10000)
        return QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
    return QStringLiteral("\\U%1").arg(code, 8, 16, QLatin1Char('0'));
}

// Only the single quote is escaped because the literal is delimited by single quotes. Tab, newline
// and carriage return take their short escapes before the printable test, which would otherwise
// turn them into \x09, \x0a and \x0d.
QString literalCharacter(uint code)
{
    switch (code) {
    case '\\':
        return QStringLiteral("\\\\");
    case '\'':
        return QStringLiteral("\\'");
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        return isPrintable(code) ? QString::fromUcs4(&code, 1) : escaped(code);
    }
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || c == QLatin1Char('_');
}

} // namespace

QString pythonStringLiteral(const QString &text)
{
    QString literal = QStringLiteral("'");
    for (int i = 0; i < text.size(); ++i) {
        uint code = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        literal += literalCharacter(code);
    }
    return literal + QLatin1Char('\'');
}

bool isPlainName(const QString &name)
{
    // A leading digit fails because the first character must be a letter or underscore; a leading
    // double underscore keeps out names such as __class__.
    if (name.isEmpty() || !isAsciiLetter(name.at(0)) || name.startsWith(QLatin1String("__")))
        return false;
    for (QChar c : name)
        if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    for (const char *keyword : kKeywords)
        if (name == QLatin1String(keyword))
            return false;
    return true;
}
