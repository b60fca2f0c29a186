#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Fills a fixed-width text template: placeholders "<Key     >" (the width
// is the whole bracket) or "<Key,W>" (the width is W) are replaced by values
// padded or cut to their width; a block of row lines can be repeated once
// per list element. A value written into a line is text, never template: a
// key reaches the first placeholder of the template not yet filled, and a
// bracket starts at a '<' the template put there. A value set with wrap on
// goes on over the lines below that are blank at its column and width, and
// where the next line is not, over a line inserted for it: it never writes
// over the template's text or another key's bracket or value. Lines count
// from 0; the text is joined with CR LF.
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
    // With it on, a value set with wrap on is broken at word breaks and goes
    // on over the following lines that hold its key, then over lines
    // inserted below them, blank but for the column rules ('|') of its line:
    // nothing is cut or written over the lines after it. A value of another
    // key of the same line uses the lines inserted for it first (off after
    // construction).
    void setFlowingWrap(bool on) { flowingWrap = on; }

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
    int lineCount() const { return lines.size(); }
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

    // The lines inserted below a line by the last value that went on there.
    struct Grown
    {
        int line = -1;
        int count = 0;
    };

    Range currentRange() const;
    void flowValue(const QString &key, const QString &value, int align);
    int flowPiece(int i, const Placeholder &placeholder, const QString &value, int offset,
                  int align, bool *more);
    int lineBelow(int line, int n, const QString &text, bool ofTemplate);
    void growBelow(int i);
    bool hasRoom(int i, const Placeholder &placeholder) const;
    Chunk takeChunk(const QString &value, int offset, int width) const;
    static Placeholder findPlaceholder(const QString &line, const QByteArray &mask, const QString &key);
    static bool takeBracket(const QString &line, const QByteArray &mask, int open, int from,
                            Placeholder *placeholder);
    Placeholder placeholderIn(int i, const QString &key) const;
    void blankPlaceholder(int i, const Placeholder &placeholder);
    void blankAllPlaceholders(int i);
    QString alignChunk(QString chunk, int width, int align, bool wrap) const;
    static void cutAtWordBreak(Chunk *chunk);
    void writeChunk(int i, const Placeholder &placeholder, const QString &chunk);
    void replaceText(int i, int pos, int length, const QString &text, bool value);
    void addLine(int index, const QString &text);
    QString templateLineWith(const QString &key) const;
    static QString columnRules(QString line);
    QString blockLineWith(const QString &key) const;
    bool hasPlaceholder(int i, const QString &key) const;

    bool wordWrap = false;
    bool flowingWrap = false;
    QStringList templateLines;
    QStringList lines;
    // Per line, the columns a value was written into (1) rather than
    // template text (0); a mask shorter than its line leaves the rest
    // template text. Filled columns are never searched for placeholders.
    QVector<QByteArray> filled;
    QStringList blockLines;
    int tailCount = 0;
    bool rawMode = false;
    Grown grown;
    int flowedLines = 0;
};
