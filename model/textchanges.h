#pragma once

// The spans in which an edited text differs from the text it was made
// from: the fewest characters removed and put in (Myers' diff, in time
// linear in the texts for a few edits), each span whole characters.

#include <QStringView>
#include <QVector>

// The characters [from, to) of the text opened became [newFrom, newTo) of
// the text edited.
struct CTextChange
{
    qsizetype from;
    qsizetype to;
    qsizetype newFrom;
    qsizetype newTo;
};

using CTextChanges = QVector<CTextChange>;

// How many characters longer the text of change is than what it replaced.
inline qsizetype lengthening(const CTextChange &change)
{
    return (change.newTo - change.newFrom) - (change.to - change.from);
}

// The changes from opened to edited, in order, with unchanged text between
// them. Where the same characters repeat, an edit stands as early as it
// may, and not before changedFrom when that is given (where the first
// edit began). Where the edits are too many to find in time, the one span
// from the first change to the last, and *rough (when given) is true.
CTextChanges textChanges(QStringView opened, QStringView edited, qsizetype changedFrom = -1, bool *rough = nullptr);
