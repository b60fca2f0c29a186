/*
 * Finds where an edited text differs from the opened one, and keeps an editable text with
 * step-wise undo. textChanges trims the common start and end, runs a bounded Myers diff (CDiff) on
 * the middle, and turns its marks into spans with spansOf. wholeCharacters widens spans so that
 * none splits a surrogate pair. CTextEdits holds the text as pieces of the opened text or of an
 * append-only typed buffer, grouped in runs. replace records each change as a CReplacement holding
 * the pieces it removed, and toStep exchanges these back and forth.
 */
#include "model/textchanges.h"

#include <algorithm>
#include <vector>

// True when at falls between the high and low halves of a surrogate pair, so that cutting there
// would split one character.
bool splitsPair(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate();
}

// Gives the common prefix length, one less when it ends inside a pair: if a and b share a high
// surrogate but differ in the low one, the prefix stops before the high one.
qsizetype commonStart(QStringView a, QStringView b)
{
    const qsizetype most = qMin(a.size(), b.size());
    const qsizetype n = std::mismatch(a.begin(), a.begin() + most, b.begin()).first - a.begin();
    return splitsPair(a, n) || splitsPair(b, n) ? n - 1 : n;
}

namespace {

// The most characters removed and put in that the diff looks for; what it
// keeps to trace them back grows as their square.
const qsizetype kMostEdits = 2048;
// Characters compared, beyond this many for each character of the texts.
const qsizetype kSpareComparisons = qsizetype(1) << 24;
// For texts of 1000 characters in all, the budget is 16,777,216 + 64,000 comparisons.
const qsizetype kComparisonsPerCharacter = 64;
// The pieces of a run of CTextEdits, and the most before it is cut.
const size_t kRunPieces = 32;
// A run grows to 64 pieces before cutRun splits it into runs of 32: 65 pieces become runs of 32,
// 32 and 1.
const size_t kLongestRun = 2 * kRunPieces;

// The length of the end that a and b share after their first start
// characters.
qsizetype commonEnd(QStringView a, QStringView b, qsizetype start)
{
    // most keeps the shared end from overlapping the first start characters: for "aa" and "aaa"
    // with start 2, most is 0 and the end is empty.
    const qsizetype most = qMin(a.size(), b.size()) - start;
    const qsizetype n = std::mismatch(a.rbegin(), a.rbegin() + most, b.rbegin()).first - a.rbegin();
    return splitsPair(a, a.size() - n) || splitsPair(b, b.size() - n) ? n - 1 : n;
}

// Myers' greedy diff of a and b, walked from their ends, so that an edit
// among repeated characters stands as early as it may. Marks what a loses
// and b gains; false when the edits are more than the diff looks for.
class CDiff
{
public:
    // removed and added hold one flag per character of a and b, all false until traceBack marks
    // them.
    CDiff(QStringView a, QStringView b)
        : a(a), b(b), removed(size_t(a.size()), false), added(size_t(b.size()), false)
    {
    }

    bool run()
    {
        const qsizetype n = a.size();
        const qsizetype m = b.size();
        // most caps d at kMostEdits; trace then holds (d+1)^2 values, about 4.2 million at the
        // cap.
        const qsizetype most = qMin(n + m, kMostEdits);
        qsizetype budget = kSpareComparisons + kComparisonsPerCharacter * (n + m);
        // Diagonals -d-1 to d+1 are read, so 2*most+3 slots centred on middle cover d = most.
        std::vector<qsizetype> reach(size_t(2 * most + 3), 0);
        const qsizetype middle = most + 1;
        for (qsizetype d = 0; d <= most; ++d) {
            for (qsizetype k = -d; k <= d; k += 2) {
                // Step down (one character of b inserted) at the lower edge or when the diagonal
                // above reaches further; otherwise step right (one character of a removed).
                const bool down = k == -d || (k != d && reach[size_t(middle + k - 1)] < reach[size_t(middle + k + 1)]);
                const qsizetype from = down ? reach[size_t(middle + k + 1)] : reach[size_t(middle + k - 1)] + 1;
                qsizetype x = from;
                qsizetype y = x - k;
                // Characters compare from the ends, so x and y count characters consumed from the
                // back.
                while (x < n && y < m && a.at(n - 1 - x) == b.at(m - 1 - y)) {
                    ++x;
                    ++y;
                }
                // Each diagonal costs one plus its snake length; the budget is checked only after
                // a whole d.
                budget -= x - from + 1;
                reach[size_t(middle + k)] = x;
                if (x >= n && y >= m) {
                    traceBack(d);
                    return true;
                }
            }
            if (budget < 0)
                return false;
            // Only the reaches of diagonals -d to d are kept, stored from index 0, which reachAt
            // undoes with k + d.
            trace.emplace_back(reach.begin() + (middle - d), reach.begin() + (middle + d + 1));
        }
        return false;
    }

    QStringView a;
    QStringView b;
    std::vector<bool> removed;
    std::vector<bool> added;

private:
    // The furthest x on diagonal k after d edits.
    qsizetype reachAt(qsizetype d, qsizetype k) const { return trace[size_t(d)][size_t(k + d)]; }

    // Walks back from the finished corner: each d steps to the diagonal it came from at d-1,
    // skipping the snake, and marks the one character that step inserted or removed. The index is
    // turned from back-counted to forward, as n-1-px.
    void traceBack(qsizetype edits)
    {
        qsizetype x = a.size();
        qsizetype y = b.size();
        for (qsizetype d = edits; d > 0; --d) {
            const qsizetype k = x - y;
            const bool down = k == -d || (k != d && reachAt(d - 1, k - 1) < reachAt(d - 1, k + 1));
            const qsizetype previous = down ? k + 1 : k - 1;
            const qsizetype px = reachAt(d - 1, previous);
            const qsizetype py = px - previous;
            if (down)
                added[size_t(b.size() - 1 - py)] = true;
            else
                removed[size_t(a.size() - 1 - px)] = true;
            x = px;
            y = py;
        }
    }

    // The furthest reach of each diagonal after each number of edits.
    std::vector<std::vector<int>> trace;
};

// The spans of what the diff marked, from offset on in both texts.
CTextChanges spansOf(const CDiff &diff, qsizetype offset)
{
    // Unmarked characters pair one to one, so both indices advance together, and a changed stretch
    // takes all removals first, then insertions. For "abc" to "axc" the result is one change
    // {1,2,1,2} plus offset.
    CTextChanges changes;
    const auto n = qsizetype(diff.removed.size());
    const auto m = qsizetype(diff.added.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        const auto changed = [&] { return (i < n && diff.removed[size_t(i)]) || (j < m && diff.added[size_t(j)]); };
        if (!changed()) {
            ++i;
            ++j;
            continue;
        }
        const qsizetype from = i;
        const qsizetype newFrom = j;
        while (changed()) {
            if (i < n && diff.removed[size_t(i)])
                ++i;
            else
                ++j;
        }
        changes << CTextChange{offset + from, offset + i, offset + newFrom, offset + j};
    }
    return changes;
}

// Each change widened to whole characters; changes that then meet, one.
CTextChanges wholeCharacters(const CTextChanges &changes, QStringView opened, QStringView edited)
{
    CTextChanges whole;
    for (CTextChange change : changes) {
        // Both texts move by one together, which keeps from and newFrom aligned.
        if (splitsPair(opened, change.from) || splitsPair(edited, change.newFrom)) {
            --change.from;
            --change.newFrom;
        }
        if (splitsPair(opened, change.to) || splitsPair(edited, change.newTo)) {
            ++change.to;
            ++change.newTo;
        }
        // Widening can make changes touch or overlap; they are then joined by extending the last
        // one.
        if (!whole.isEmpty() && whole.last().to >= change.from) {
            whole.last().to = change.to;
            whole.last().newTo = change.newTo;
        } else {
            whole << change;
        }
    }
    return whole;
}

} // namespace

CTextChanges textChanges(QStringView opened, QStringView edited, qsizetype changedFrom, bool *rough)
{
    if (rough)
        *rough = false;
    if (opened == edited)
        return {};
    qsizetype start = commonStart(opened, edited);
    // A known start of the edit that lies before the common prefix wins, so an edit among repeated
    // characters is placed there; it steps back one if it would split a pair.
    if (changedFrom >= 0 && changedFrom < start)
        start = splitsPair(opened, changedFrom) ? changedFrom - 1 : changedFrom;
    const qsizetype end = commonEnd(opened, edited, start);
    const CTextChange span{start, opened.size() - end, start, edited.size() - end};
    // A pure insertion or removal needs no diff: "aa" to "aaa" gives start 2, end 0 and the span
    // {2,2,2,3}.
    if (span.from == span.to || span.newFrom == span.newTo)
        return {span};
    CDiff diff(opened.mid(span.from, span.to - span.from), edited.mid(span.newFrom, span.newTo - span.newFrom));
    // Too many edits or too many comparisons give the whole differing middle as one span, flagged
    // rough.
    if (!diff.run()) {
        if (rough)
            *rough = true;
        return {span};
    }
    // The diff saw only the middle, so its spans shift by start.
    return wholeCharacters(spansOf(diff, start), opened, edited);
}

CTextChanges lateTextChanges(QStringView opened, QStringView edited)
{
    QString backOpened = opened.toString();
    QString backEdited = edited.toString();
    // Reversing makes the trimming work from the other end: for "aa" to "aaa" the reversed result
    // {2,2,2,3} maps back to {0,0,0,1}.
    std::reverse(backOpened.begin(), backOpened.end());
    std::reverse(backEdited.begin(), backEdited.end());
    const CTextChanges back = textChanges(backOpened, backEdited);
    CTextChanges changes;
    changes.reserve(back.size());
    for (auto change = back.crbegin(); change != back.crend(); ++change) {
        // A reversed span [from, to) maps to [size-to, size-from); walking the list backwards
        // keeps ascending order.
        changes << CTextChange{opened.size() - change->to, opened.size() - change->from,
                               edited.size() - change->newTo, edited.size() - change->newFrom};
    }
    // The spans are widened again against the original texts.
    return wholeCharacters(changes, opened, edited);
}

// An empty opened text starts with no runs rather than with an empty piece.
CTextEdits::CTextEdits(const QString &opened)
    : opened(opened)
    , size(opened.size())
{
    if (size > 0)
        runs.push_back(CRun{size, {CPiece{0, size, false}}});
}

// typed only grows, so a piece's from and length into it stay valid.
QStringView CTextEdits::textOf(const CPiece &piece) const
{
    return QStringView(piece.typed ? typed : opened).mid(piece.from, piece.length);
}

QString CTextEdits::text() const
{
    QString text;
    text.reserve(size);
    for (const CRun &run : runs) {
        for (const CPiece &piece : run.pieces)
            text += textOf(piece);
    }
    return text;
}

// Skips whole runs by their stored length, then pieces, and start receives the offset of the found
// piece's first character. A position at or past the end gives {runs.size(), 0} with start equal
// to size. Each run's length must equal the sum of its pieces' lengths.
CTextEdits::CAt CTextEdits::find(qsizetype at, qsizetype *start) const
{
    *start = 0;
    for (size_t run = 0; run < runs.size(); ++run) {
        if (*start + runs[run].length <= at) {
            *start += runs[run].length;
            continue;
        }
        for (size_t index = 0;; ++index) {
            const qsizetype length = runs[run].pieces[index].length;
            if (*start + length > at)
                return CAt{run, index};
            *start += length;
        }
    }
    return CAt{runs.size(), 0};
}

QString CTextEdits::mid(qsizetype at, qsizetype count) const
{
    QString text;
    qsizetype start = 0;
    CAt place = find(at, &start);
    // start begins at the found piece's start, which may lie before at, so the first piece is cut
    // from at - start.
    for (; place.run < runs.size() && start < at + count; place = CAt{place.run + 1, 0}) {
        const CPieces &pieces = runs[place.run].pieces;
        for (; place.index < pieces.size() && start < at + count; ++place.index) {
            const CPiece &piece = pieces[place.index];
            const qsizetype from = qMax(at, start);
            text += textOf(piece).mid(from - start, qMin(at + count, start + piece.length) - from);
            start += piece.length;
        }
    }
    return text;
}

void CTextEdits::splitAt(qsizetype at)
{
    qsizetype start = 0;
    const CAt place = find(at, &start);
    // No split is needed at the end or at an existing boundary; otherwise both halves are
    // non-empty.
    if (place.run == runs.size() || start == at)
        return;
    CPieces &pieces = runs[place.run].pieces;
    CPiece &piece = pieces[place.index];
    const qsizetype head = at - start;
    const CPiece tail{piece.from + head, piece.length - head, piece.typed};
    piece.length = head;
    pieces.insert(pieces.begin() + std::ptrdiff_t(place.index) + 1, tail);
    cutRun(place.run);
}

// Keeps each run's vector short for insertion, while find can still skip whole runs by their
// length.
void CTextEdits::cutRun(size_t run)
{
    if (runs[run].pieces.size() <= kLongestRun)
        return;
    CPieces whole = std::move(runs[run].pieces);
    std::vector<CRun> cut;
    for (size_t from = 0; from < whole.size(); from += kRunPieces) {
        CRun part{0, CPieces(whole.begin() + std::ptrdiff_t(from),
                             whole.begin() + std::ptrdiff_t(qMin(from + kRunPieces, whole.size())))};
        for (const CPiece &piece : part.pieces)
            part.length += piece.length;
        cut.push_back(std::move(part));
    }
    runs.erase(runs.begin() + std::ptrdiff_t(run));
    runs.insert(runs.begin() + std::ptrdiff_t(run), std::make_move_iterator(cut.begin()),
                std::make_move_iterator(cut.end()));
}

CTextEdits::CPieces CTextEdits::takeOut(qsizetype at, qsizetype count)
{
    CPieces taken;
    // at is split even when count is 0, which leaves a boundary there for putIn.
    splitAt(at);
    if (count == 0)
        return taken;
    // With boundaries at both ends, the pieces taken sum to exactly count, so left reaches 0.
    splitAt(at + count);
    qsizetype start = 0;
    CAt place = find(at, &start);
    for (qsizetype left = count; left > 0;) {
        CRun &run = runs[place.run];
        size_t end = place.index;
        for (; end < run.pieces.size() && left > 0; ++end) {
            left -= run.pieces[end].length;
            run.length -= run.pieces[end].length;
        }
        const auto first = run.pieces.begin() + std::ptrdiff_t(place.index);
        const auto last = run.pieces.begin() + std::ptrdiff_t(end);
        taken.insert(taken.end(), first, last);
        run.pieces.erase(first, last);
        // An emptied run is erased, and place.run then already names the next run.
        if (run.pieces.empty())
            runs.erase(runs.begin() + std::ptrdiff_t(place.run));
        else
            ++place.run;
        place.index = 0;
    }
    size -= count;
    return taken;
}

// Inserts before the piece that starts at at, which must be a piece boundary, as takeOut leaves
// it. At the end, the pieces go after the last run's pieces, and a run is created if there is
// none.
void CTextEdits::putIn(qsizetype at, const CPieces &put)
{
    if (put.empty())
        return;
    qsizetype start = 0;
    CAt place = find(at, &start);
    if (place.run == runs.size() && !runs.empty())
        place = CAt{runs.size() - 1, runs.back().pieces.size()};
    else if (runs.empty())
        runs.push_back(CRun{0, {}});
    CRun &run = runs[place.run];
    run.pieces.insert(run.pieces.begin() + std::ptrdiff_t(place.index), put.begin(), put.end());
    for (const CPiece &piece : put) {
        run.length += piece.length;
        size += piece.length;
    }
    cutRun(place.run);
}

void CTextEdits::type(qsizetype at, QStringView inserted)
{
    if (inserted.isEmpty())
        return;
    qsizetype start = 0;
    const CAt before = at > 0 ? find(at - 1, &start) : CAt{runs.size(), 0};
    CPiece *last = before.run < runs.size() ? &runs[before.run].pieces[before.index] : nullptr;
    // Typing right after the latest typed piece, whose text ends the typed buffer, extends that
    // piece, so continuous typing keeps a single piece.
    if (last && last->typed && last->from + last->length == typed.size()) {
        last->length += inserted.size();
        runs[before.run].length += inserted.size();
        size += inserted.size();
    } else {
        putIn(at, {CPiece{typed.size(), inserted.size(), true}});
    }
    // typed grows only after the piece is set, so a new piece starts at typed's old size.
    typed += inserted;
}

// Swaps the document text with the stored pieces: afterwards the replacement holds what was taken
// and the length just put in, so a second call reverses the first.
void CTextEdits::exchange(CReplacement *replacement)
{
    CPieces taken = takeOut(replacement->at, replacement->length);
    putIn(replacement->at, replacement->pieces);
    replacement->length = 0;
    for (const CPiece &piece : replacement->pieces)
        replacement->length += piece.length;
    replacement->pieces = std::move(taken);
}

bool CTextEdits::replace(qsizetype at, qsizetype removed, QStringView inserted, int step)
{
    // Steps never go below lastStep().
    if (at < 0 || removed < 0 || at + removed > size || step < lastStep())
        return false;
    const QString gone = mid(at, removed);
    // Trimming what the removed and inserted text share records only the real change: replacing
    // "abc" with "abd" at 0 becomes replacing 1 character at 2 with "d".
    const qsizetype head = commonStart(gone, inserted);
    const qsizetype tail = commonEnd(gone, inserted, head);
    at += head;
    removed -= head + tail;
    inserted = inserted.mid(head, inserted.size() - head - tail);
    // A step above the last still goes on and records a replacement, even an empty one.
    if (removed == 0 && inserted.isEmpty() && step == lastStep())
        return true;
    // Replacements from done on, the undone ones, are dropped.
    replacements.erase(replacements.begin() + std::ptrdiff_t(done), replacements.end());
    CPieces taken = takeOut(at, removed);
    type(at, inserted);
    // Step 0 changes the text without recording anything for toStep.
    if (step == 0)
        return true;
    // Typed right after what the last replacement of the step put in: one
    // replacement.
    CReplacement *last = done > 0 ? &replacements[done - 1] : nullptr;
    if (last && last->step == step && taken.empty() && last->at + last->length == at) {
        last->length += inserted.size();
        return true;
    }
    // taken holds the removed pieces, which exchange puts back.
    replacements.push_back(CReplacement{step, at, inserted.size(), std::move(taken)});
    done = replacements.size();
    return true;
}

bool CTextEdits::toStep(int step)
{
    // Undoes from done backwards while steps exceed the target, then redoes forward while they do
    // not; the result tells whether lastStep() now equals step.
    while (done > 0 && replacements[done - 1].step > step)
        exchange(&replacements[--done]);
    while (done < replacements.size() && replacements[done].step <= step)
        exchange(&replacements[done++]);
    return lastStep() == step;
}

// Derives the spans from the pieces instead of from a diff: a gap between consecutive opened
// pieces is removed text, and typed pieces between them are inserted text. For "abcd" with "bc"
// replaced by "X", the pieces a, X and d give one change {1,3,1,2}. wholeCharacters reads edited
// as the current text.
CTextChanges CTextEdits::changes(QStringView edited) const
{
    CTextChanges changes;
    qsizetype from = 0;
    qsizetype at = 0;
    qsizetype typedFrom = -1;
    const auto changeTo = [&](qsizetype to) {
        // A change is emitted only when opened text was skipped or something was typed.
        if (to != from || typedFrom >= 0)
            changes << CTextChange{from, to, typedFrom >= 0 ? typedFrom : at, at};
        typedFrom = -1;
    };
    for (const CRun &run : runs) {
        for (const CPiece &piece : run.pieces) {
            if (piece.typed) {
                if (typedFrom < 0)
                    typedFrom = at;
            } else {
                changeTo(piece.from);
                from = piece.from + piece.length;
            }
            at += piece.length;
        }
    }
    changeTo(opened.size());
    return wholeCharacters(changes, opened, edited);
}
