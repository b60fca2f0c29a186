#pragma once

// The spans in which an edited text differs from the text it was made
// from: the fewest characters removed and put in (Myers' diff, in time
// linear in the texts for a few edits), each span whole characters; or,
// where the edits were followed as made (CTextEdits), those edits.

#include <QString>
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

// Whether at falls between the two halves of a character of text.
bool splitsPair(QStringView text, qsizetype at);
// How many characters a and b share at their start, in whole characters.
qsizetype commonStart(QStringView a, QStringView b);

// The changes from opened to edited, in order, with unchanged text between
// them. Where the same characters repeat, an edit stands as early as it
// may, and not before changedFrom when that is given (where the first
// edit began). Where the edits are too many to find in time, the one span
// from the first change to the last, and *rough (when given) is true.
CTextChanges textChanges(QStringView opened, QStringView edited, qsizetype changedFrom = -1, bool *rough = nullptr);

// As textChanges, each edit standing as late as it may among repeated
// characters.
CTextChanges lateTextChanges(QStringView opened, QStringView edited);

// The edits made to a text as opened, followed one replacement at a time:
// the spans of the opened text that stay, in order, and the text typed
// between them.
class CTextEdits
{
public:
    explicit CTextEdits(const QString &opened = QString());

    // The characters [at, at + removed) of the text edited so far gave way
    // to inserted. The characters at either end of it put back as they
    // were stay those of the opened text. False, with nothing changed,
    // when the span is not in the text.
    bool replace(qsizetype at, qsizetype removed, QStringView inserted);
    qsizetype length() const { return size; }
    QString text() const;
    // The changes from the opened text to edited, this text, each of whole
    // characters.
    CTextChanges changes(QStringView edited) const;

private:
    // Characters of the opened text from from on, or typed (from < 0).
    struct CPiece
    {
        qsizetype from;
        qsizetype length;
        QString typed;
    };

    QStringView textOf(const CPiece &piece) const;
    QString mid(qsizetype at, qsizetype count) const;
    // The index of the piece that starts at at, splitting the one it falls
    // in.
    int splitAt(qsizetype at);

    QString opened;
    QVector<CPiece> pieces;
    qsizetype size = 0;
};
