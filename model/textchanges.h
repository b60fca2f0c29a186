#pragma once

// The spans in which an edited text differs from the text it was made
// from: the fewest characters removed and put in (Myers' diff, in time
// linear in the texts for a few edits), each span whole characters; or,
// where the edits were followed as made (CTextEdits), those edits.

#include <QString>
#include <QStringView>
#include <QVector>

#include <vector>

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
// between them. Each replacement keeps what it took, so that it can be
// taken back and made again as the undo steps of the editor that made it
// go back and forth.
class CTextEdits
{
public:
    explicit CTextEdits(const QString &opened = QString());

    // The characters [at, at + removed) of the text edited so far gave way
    // to inserted, in the editor's undo step step (0 for none): the
    // replacements taken back before go. The characters at either end of
    // it put back as they were stay those of the opened text. False, with
    // nothing changed, when the span is not in the text or step is before
    // that of the last replacement.
    bool replace(qsizetype at, qsizetype removed, QStringView inserted, int step = 0);
    // Takes back the replacements of the steps after step, or makes again
    // those taken back up to it. False where they do not end at step.
    bool toStep(int step);
    qsizetype length() const { return size; }
    QString text() const;
    // The changes from the opened text to edited, this text, each of whole
    // characters.
    CTextChanges changes(QStringView edited) const;

private:
    // Characters of the opened text, or of those typed, from from on.
    struct CPiece
    {
        qsizetype from;
        qsizetype length;
        bool typed;
    };
    using CPieces = std::vector<CPiece>;

    // A replacement made or taken back: the characters [at, at + length)
    // it put in, and the pieces of those it took.
    struct CReplacement
    {
        int step;
        qsizetype at;
        qsizetype length;
        CPieces pieces;
    };

    // Pieces in order, in runs of a few, each with the characters its
    // pieces hold: the piece at a place is found run by run, then in its
    // run, and a piece put in or taken out moves only those of its run.
    struct CRun
    {
        qsizetype length;
        CPieces pieces;
    };
    // A piece's run and its index there; past the last, runs.size().
    struct CAt
    {
        size_t run;
        size_t index;
    };

    QStringView textOf(const CPiece &piece) const;
    QString mid(qsizetype at, qsizetype count) const;
    // The piece in which character at falls, and in *start where it
    // starts; at the end, past the last piece.
    CAt find(qsizetype at, qsizetype *start) const;
    // A piece starts at at: the one it falls in is split there.
    void splitAt(qsizetype at);
    // Run run, grown too long, cut into runs of a few pieces.
    void cutRun(size_t run);
    // The pieces from at on for count characters, taken out; a piece
    // starts at at.
    CPieces takeOut(qsizetype at, qsizetype count);
    // put, in at at, where a piece starts.
    void putIn(qsizetype at, const CPieces &put);
    // inserted put in at at, where a piece starts: it joins the characters
    // typed last when it follows them.
    void type(qsizetype at, QStringView inserted);
    // replacement made, or taken back: its pieces put in for the
    // characters it names, which it keeps instead.
    void exchange(CReplacement *replacement);
    int lastStep() const { return done > 0 ? replacements[done - 1].step : 0; }

    QString opened;
    // Every character typed, in the order typed.
    QString typed;
    std::vector<CRun> runs;
    qsizetype size = 0;
    // The replacements made, then those taken back.
    std::vector<CReplacement> replacements;
    size_t done = 0;
};
