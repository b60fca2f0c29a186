#pragma once

// Formatting shared by print forms, tables, edit forms and the main window:
// dates, amounts, payment kinds, account keys and message numbering.

#include "model/limits.h"

#include <QString>

class CED;
class CNode;

// Rewrites a date from one pattern to another. D/H, M and Y/S (either case)
// mark the day, month and year characters; anything else is a literal.
// A value whose length differs from the source pattern comes back unchanged.
QString convertDate(const QString &value, const QString &from, const QString &to);
// YYYY-MM-DD to DD.MM.YYYY.
QString fromXmlDate(const QString &value);
// DD.MM.YYYY to YYYY-MM-DD.
QString toXmlDate(const QString &value);

// Kopecks for display: no leading zeros, at least three digits, the
// separator before the last two, a minus sign kept in front. An empty
// amount, or one that is no number, is shown as it is.
QString formatSum(QString amount, const QString &separator);
QString formatSumNumber(qint64 amount, const QString &separator);
// An amount as the print forms show it: formatSum of an amount (isAmount,
// with sign), empty for an empty one, "не сумма" for any other text.
QString printedAmount(const QString &amount, const QString &separator, AmountSign sign = AmountSign::None);
// What shows in place of a text that is no amount: "не сумма".
QString notAmountWords();

// An amount named in a message to the user: "9.99"; a text that is no
// amount in quotes, "(пусто)" for an empty one.
QString namedAmount(const QString &amount, const QString &separator = QStringLiteral("."));
// A count named so: "2", "(пусто)", or a text that is no number in quotes.
QString namedCount(const QString &count);

// A payment-kind code to its word or a word to its code. The code 5 reads
// "срочно" when urgentIsSrochno is set, "экстренный" otherwise.
QString paytKindText(const QString &value, bool urgentIsSrochno);

// The account with its sixth character upper-cased and its control key
// (ninth character) recomputed for the bank code; isUbr for accounts of
// Bank of Russia institutions. "Недопустимый код" for input it cannot use.
QString calcAccountKey(QString bic, QString account, bool isUbr);

// Stamps a message or packet and each of its items with a fresh EDNo and
// the EDDate and EDAuthor the settings file holds with it; the message
// also gets the settings' SystemCode and recomputes its totals. False when
// it would not be read back whole, the file's EDDate is no date, a number
// cannot be drawn or a total would pass 18 digits (error, when given, says
// why): the message is then not to be saved.
bool assignEdIdentity(CED *ed, QString *error = nullptr);

// directory/ED_<date>_<number>.<suffix> with the next file number that
// no file or link there has; the counter moves past the names taken in
// one write. Empty when the file's EDDate is no date, its EDAuthor is not
// ten digits or the number cannot be drawn (error, when given, says why).
QString nextEdFilePath(const QString &directory, const QString &suffix, QString *error = nullptr);
// Writes node to path, a name that nextEdFilePath gave, as a file that
// this save creates: when another writer took the name meanwhile, under
// the next free name, which path then holds. Nothing is ever replaced.
bool saveToFreeEdFile(CNode *node, QString *path, QString *error = nullptr);

// The amount in kopecks in words, in roubles, capitalised; "не сумма" for
// a text that is neither empty nor an amount.
QString sumInWords(const QString &amount);

