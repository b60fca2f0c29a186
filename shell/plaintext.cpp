#include "shell/plaintext.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// What ends a paragraph as a text gives it, numbered as CBreaks keeps it.
enum Break : char { LineFeed, CrLf, Cr, ParagraphSeparator, FrameStart, FrameEnd };
const QString kBreaks[] = {
    QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
    QString(QChar::ParagraphSeparator), QString(QChar(0xfdd0)), QString(QChar(0xfdd1)),
};

// The break that begins at text[at], as a document reads it, with its
// length in length; -1 for none.
int breakAt(const QString &text, int at, int *length)
{
    *length = 1;
    switch (text.at(at).unicode()) {
    case '\n':
        return LineFeed;
    case '\r':
        if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n')) {
            *length = 2;
            return CrLf;
        }
        return Cr;
    case QChar::ParagraphSeparator:
        return ParagraphSeparator;
    case 0xfdd0:
        return FrameStart;
    case 0xfdd1:
        return FrameEnd;
    default:
        return -1;
    }
}

// The breaks between a document's paragraphs, one byte each, in order,
// following every change of the document: a break the change took away
// goes from here, and one it put in is a line feed.
class CBreaks : public QObject
{
public:
    explicit CBreaks(QTextDocument *document)
        : QObject(document)
        , document(document)
    {
        setObjectName(kName);
        connect(document, &QTextDocument::contentsChange, this, &CBreaks::follow);
    }

    static CBreaks *of(const QTextDocument *document)
    {
        return static_cast<CBreaks *>(document->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly));
    }

    void set(const QString &text)
    {
        breaks.clear();
        for (int at = 0; at < text.size();) {
            int length = 1;
            const int kind = breakAt(text, at, &length);
            if (kind >= 0)
                breaks.append(char(kind));
            at += length;
        }
        blocks = document->blockCount();
        if (breaks.size() != blocks - 1)
            reset();
    }

    const QString &breakText(int index) const
    {
        return kBreaks[index < breaks.size() ? int(breaks.at(index)) : int(LineFeed)];
    }

private:
    static inline const QString kName = QStringLiteral("heldTextBreaks");

    // The breaks before position stay; those the change removed go, and
    // those it added are line feeds. A count that does not add up makes
    // them all line feeds.
    void follow(int position, int, int added)
    {
        const int count = document->blockCount();
        const int last = document->characterCount() - 1;
        const int first = document->findBlock(std::min(position, last)).blockNumber();
        const int made = document->findBlock(std::min(position + added, last)).blockNumber() - first;
        const int gone = made - (count - blocks);
        blocks = count;
        if (gone < 0 || first + gone > breaks.size()) {
            reset();
            return;
        }
        breaks.remove(first, gone);
        breaks.insert(first, QByteArray(made, LineFeed));
    }

    void reset() { breaks = QByteArray(blocks - 1, LineFeed); }

    QTextDocument *document;
    QByteArray breaks;
    int blocks = 1;
};

} // namespace

void setHeldText(QPlainTextEdit *edit, const QString &text)
{
    edit->setPlainText(text);
    CBreaks *breaks = CBreaks::of(edit->document());
    if (!breaks)
        breaks = new CBreaks(edit->document());
    breaks->set(text);
}

QString heldText(const QPlainTextEdit *edit)
{
    const QString raw = edit->document()->toRawText();
    const CBreaks *breaks = CBreaks::of(edit->document());
    QString text;
    text.reserve(raw.size());
    int from = 0;
    int index = 0;
    for (int at = raw.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = raw.indexOf(QChar::ParagraphSeparator, from)) {
        text.append(raw.constData() + from, at - from);
        text += breaks ? breaks->breakText(index++) : kBreaks[LineFeed];
        from = at + 1;
    }
    text.append(raw.constData() + from, raw.size() - from);
    return text;
}
