#pragma once

// The messages of packets told apart by what a packet's save writes for
// each: a digest of each message's text as it stands in the packet's
// document, after what the save itself sets (a payment packet's messages
// carry no SystemCode of their own there). Two messages of one digest
// write alike.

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

// The digest of item as packet writes it among its messages, written anew.
CItemDigest itemDigest(CED *item, CED *packet);
// The digest of message as a packet whose save empties its messages'
// SystemCode writes it, wherever it stands: in its own namespace.
CItemDigest codeFreeDigest(CED *message);
// Whether packet's save empties its messages' SystemCode.
bool clearsItemCodes(CED *packet);

// Whether now writes in packet what old would write there; for a message
// of no packet (packet null), whether both write one document.
bool writtenAlike(CED *old, CED *now, CED *packet);

// What a window that wrote or showed both packets knows of how the
// messages of an old packet and of the new one that is to take its place
// write, for the new one's save.
struct CWrittenItems
{
    // The old packet's last change (CED::lastChange) as the digests have it.
    quint64 oldChange = 0;
    QVector<CItemDigest> olds;
    QVector<CItemDigest> news;

    // Whether the digests are those of old as it is now and of now.
    bool holds(CED *old, CED *now) const;
};

// From both packets written whole as the program writes them (the bytes
// of an encoding that writes ASCII as ASCII), old as of its change
// oldChange. Empty when a text does not hold its packet's messages.
CWrittenItems writtenItems(CED *old, quint64 oldChange, const QByteArray &oldText, CED *now,
                           const QByteArray &nowText);

// From shown, old as of its change oldChange written whole as the program
// writes it, and now, read from edited, a text made from shown: a message
// read from text left as shown at its start or end has the digest of the
// one shown there, the others are written anew. Empty when shown does not
// hold old's messages.
CWrittenItems editedItems(CED *old, quint64 oldChange, const QString &shown, CED *now, const QString &edited);
