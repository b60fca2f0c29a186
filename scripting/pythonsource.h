#pragma once

// Pieces of Python source made from outside text.

#include <QString>

// A complete Python string literal in single quotes whose value is text:
// backslashes, quotes, line breaks, control and other non-printable
// characters are escaped as Python's repr escapes them; printable characters
// (Cyrillic included) stand as they are.
QString pythonStringLiteral(const QString &text);

// True for a name that may stand in code as an attribute or variable: a
// plain ASCII identifier that is no keyword and does not start with "__".
bool isPlainName(const QString &name);
