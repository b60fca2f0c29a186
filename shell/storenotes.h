#pragma once

// What a document an editor stores into its table carries that the user
// is told of before the save, each named as the reader names it: amounts
// that are none, which a save to a file refuses; a packet's count and
// total, which its row takes from its messages; and the other totals its
// parts do not give, which a save to a file writes afresh.

#include <QStringList>

class CNode;

class CStoreNotes
{
public:
    explicit CStoreNotes(CNode *document);

    // The lines of each kind a question shows before it says how many more.
    static constexpr int kShownLines = 10;

    // Every line named, as among the reader's warnings.
    QStringList named() const;
    // Each kind named under its heading; none when there is nothing to tell.
    QStringList paragraphs() const;

private:
    QStringList amounts;
    QString recounted;
    QStringList totals;
};
