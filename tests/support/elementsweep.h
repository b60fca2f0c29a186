#pragma once

// The remove-each-element sweep: a fixture read with one of its elements
// left out at a time is written back as it was read, adding nothing.

#include "tests/support/fixtures.h"

#include <QRegularExpression>
#include <QVector>

struct CSweepRow
{
    QByteArray name;    // the file, the element's line and its name
    QString element;    // the local name of the element left out
    QByteArray input;   // the fixture without it
};

// The line that closes the element opened on line `open`: itself when the
// element ends there, else the next line at its indentation that closes an
// element; -1 when none does (text that spans lines).
inline int closingLine(const QStringList &lines, int open)
{
    const QString &line = lines.at(open);
    if (line.endsWith(QLatin1String("/>")) || line.contains(QLatin1String("</")))
        return open;
    const QString indent = line.left(line.indexOf(QLatin1Char('<')));
    for (int i = open + 1; i < lines.size(); ++i)
        if (lines.at(i).startsWith(indent + QLatin1String("</")))
            return i;
    return -1;
}

// One row for each element below the root of the fixture (line 0 is the
// declaration, line 1 the root).
inline QVector<CSweepRow> elementSweep(const QString &file)
{
    QVector<CSweepRow> rows;
    const QStringList lines = QString::fromLatin1(fixture(file)).split(QLatin1Char('\n'));
    for (int open = 2; open < lines.size(); ++open) {
        const QString trimmed = lines.at(open).trimmed();
        const int close = closingLine(lines, open);
        if (!trimmed.startsWith(QLatin1Char('<')) || trimmed.startsWith(QLatin1String("</")) || close < 0)
            continue;
        QStringList rest = lines;
        rest.erase(rest.begin() + open, rest.begin() + close + 1);
        const QString qualified = trimmed.mid(1).section(QRegularExpression(QStringLiteral("[ />]")), 0, 0);
        const QString element = qualified.section(QLatin1Char(':'), -1);
        rows.append({QStringLiteral("%1 %2 %3").arg(file).arg(open).arg(qualified).toLatin1(), element,
                     rest.join(QLatin1Char('\n')).toLatin1()});
    }
    return rows;
}

// Records a failure unless the node read from a sweep row's input, and its
// copies, write that input back. Where the element was the only child of
// its parent, the parent now ends on its own line, or, left with nothing at
// all, may be left out.
inline void verifyWrittenAsRead(CNode &node, QByteArray input)
{
    static const QRegularExpression emptied(QStringLiteral("<([\\w:]+)([^<>]*)>\n *</\\1>"));
    static const QRegularExpression bare(QStringLiteral("\n *<[\\w:]+/>"));
    const QByteArray written = saved(node);
    if (written != input)
        input = QString::fromLatin1(input).replace(emptied, QStringLiteral("<\\1\\2/>")).toLatin1();
    if (written != input)
        input = QString::fromLatin1(input).remove(bare).toLatin1();
    verifyCopies(node, input);
}
