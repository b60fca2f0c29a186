#pragma once

#include <QString>
#include <QStringList>

// Fills a fixed-width text template: placeholders "<Key     >" (the width
// is the whole bracket) or "<Key,W>" (the width is W) are replaced by values
// padded or cut to their width; a block of row lines can be repeated once
// per list element. Lines count from 0; the text is joined with CR LF.
class CSimpleRep
{
public:
    struct Placeholder
    {
        QString key;
        int pos = -1;
        int width = 0;
        int length = 0;
    };

    CSimpleRep();
    explicit CSimpleRep(const QString &templateText);
    virtual void reset();
    virtual ~CSimpleRep();

    void setTemplate(const QString &text);
    void setWordWrap(bool on) { wordWrap = on; }
    void setRawMode(bool on) { rawMode = on; }
    // With wrap on outside a row block, a value goes on only over the
    // following lines that hold its key; the rest is cut instead of
    // overwriting the lines below (off after construction).
    void setWrapOnKeyLinesOnly(bool on) { keyLinesOnly = on; }
    // Continuation lines of a wrapped value are blank instead of a copy of
    // the block line with its labels.
    void setBlankContinuation(bool on) { blankContinuation = on; }

    // align: 0 left, 1 centre, 2 right.
    void setValue(const QString &key, QString value, bool wrap = false, int align = 0);
    void setValue(const QString &key, const char *value, bool wrap = false, int align = 0);

    void setBlockRange(int first, int last);
    void setBlock(int first, int count) { setBlockRange(first, first + count - 1); }
    void insertBlock();
    void insertBlockRange(int first, int last);
    void resetBlock();
    void clearUnfilled();

    QString text() const;
    QString line(int i) const;
    void removeLine(int i);
    void insertLine(int index, const QString &text);

private:
    struct Chunk
    {
        QString text;
        int taken = 0;
        bool cutAtNewline = false;
        bool blankFollows = false;
        bool more = false;
    };

    struct Range
    {
        int start;
        int end;
    };

    Range currentRange() const;
    Chunk takeChunk(const QString &value, int offset, int width) const;
    static int findKey(const QString &line, const QString &key);
    static Placeholder findPlaceholder(const QString &line, const QString &key);
    static QString blankPlaceholder(QString line, const Placeholder &placeholder);
    static QString blankAllPlaceholders(QString line);
    QString alignChunk(QString chunk, int width, int align, bool wrap) const;
    static void cutAtWordBreak(Chunk *chunk);
    void writeChunk(int i, const Placeholder &placeholder, const QString &chunk);
    QString continuationLine(const QString &key) const;
    QString blockLineWith(const QString &key) const;
    bool hasPlaceholder(int i, const QString &key) const;

    bool wordWrap = false;
    bool blankContinuation = false;
    QStringList templateLines;
    QStringList lines;
    QStringList blockLines;
    int tailCount = 0;
    bool rawMode = false;
    bool keyLinesOnly = false;
    int extraLines = 0;
};
