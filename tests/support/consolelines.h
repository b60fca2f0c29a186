#pragma once

// What a console's first line says of the lines it no longer holds.

#include <QRegularExpression>
#include <QStringList>

// How many lines went above the first of lines, as it says; 0 when it
// says nothing of them.
inline qsizetype linesLeftOut(const QStringList &lines)
{
    static const QRegularExpression said(QStringLiteral("^… \\(строк выше не показано: (\\d+)\\)$"));
    const QRegularExpressionMatch match = said.match(lines.value(0));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}
