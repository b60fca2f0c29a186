#pragma once

// The messages of packets told apart by what a packet's save writes for
// each: a digest of each message's text as it stands in the packet's
// document, after what the save itself sets (a payment packet's messages
// carry no SystemCode of their own there). Two messages of one digest
// write alike.

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QVector>

class CED;

struct CItemDigest
{
    quint64 first = 0;
    quint64 second = 0;

    bool operator==(const CItemDigest &other) const { return first == other.first && second == other.second; }
    bool operator!=(const CItemDigest &other) const { return !(*this == other); }
};

uint qHash(const CItemDigest &digest, uint seed = 0);

// Where an element stands in a text: from its '<' to past its last '>'.
struct CSpan
{
    int start = 0;
    int end = -1;
};

// The digest of item as packet's save writes it among its messages, in
// packet's namespace and encoding, written anew.
CItemDigest itemDigest(CED *item, CED *packet);
// The digest of message as a packet whose save empties its messages'
// SystemCode writes it, wherever it stands: in its own namespace.
CItemDigest codeFreeDigest(CED *message);
// Whether packet's save empties its messages' SystemCode.
bool clearsItemCodes(CED *packet);

// Whether now writes in packet what old would write there; for a message
// of no packet (packet null), whether both write one document.
bool writtenAlike(CED *old, CED *now, CED *packet);

// What a window that wrote or showed both packets knows of how the new
// one's save writes the messages of both: digests taken from a text that
// writer wrote, else from each message written anew by it.
class CWrittenItems
{
public:
    CWrittenItems() = default;
    // Each message written anew, old as of its change oldChange.
    CWrittenItems(CED *old, quint64 oldChange, CED *now);

    // Whether the digests are those of old as it is now and of now.
    bool holds(CED *old, CED *now) const;
    // The digest of the old packet's message at index, and of the new one's.
    CItemDigest oldDigest(int index) const;
    CItemDigest newDigest(int index) const;

private:
    // A text of a packet, characters or the bytes of its codec, and where
    // its messages stand in it; no spans for none.
    struct CText
    {
        QString chars;
        QByteArray bytes;
        QVector<CSpan> spans;

        CItemDigest digest(int index, bool withoutCode) const;
    };

    friend CWrittenItems writtenItems(CED *, quint64, const QByteArray &, CED *, const QByteArray &);
    friend CWrittenItems editedItems(CED *, quint64, const QString &, CED *, const QString &);

    // The digest of a message of either packet written anew by now's save.
    CItemDigest anew(CED *item) const;

    CED *old = nullptr;
    CED *now = nullptr;
    // The old packet's last change (CED::lastChange) as the texts have it.
    quint64 oldChange = 0;
    // Whether the digests are of bytes, not characters.
    bool inBytes = false;
    CText oldText;
    CText nowText;
    // For each new message without a text: the old one whose text it was
    // read from, -1 for none.
    QVector<int> readAs;

    // The digests of a packet's messages asked for so far, each taken once.
    struct CTaken
    {
        QBitArray known;
        QVector<CItemDigest> digests;

        template <class Take>
        CItemDigest digest(int index, int count, Take take);
    };
    mutable CTaken olds;
    mutable CTaken news;
};

// From both packets written whole as the program writes them, old as of
// its change oldChange: digests of the bytes written, where now's encoding
// writes ASCII as ASCII (else of characters, each message written anew).
// Old's text serves only where now's save writes its messages as old's
// did; a message without a text is written anew in bytes.
CWrittenItems writtenItems(CED *old, quint64 oldChange, const QByteArray &oldText, CED *now,
                           const QByteArray &nowText);

// From shown, old as of its change oldChange written whole as the program
// writes it, and now, read from edited, a text made from shown: a message
// read from text left as shown at its start or end has the digest of the
// one shown there, the others are written anew.
CWrittenItems editedItems(CED *old, quint64 oldChange, const QString &shown, CED *now, const QString &edited);
