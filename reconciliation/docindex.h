#pragma once

// The reconciliation's index of the documents found in the scanned
// directories: payments, confirmations ED206, statements ED211 and notices
// ED222, each kind in its own map keyed by the identification of the
// document it stands for.

#include "model/node.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>

class CED;
class CEDRefID;
struct CAnalysisRecord;

// EDNo, EDDate and EDAuthor; ordered by EDAuthor, then EDDate, then EDNo,
// each compared as plain text.
class CDocKey
{
public:
    explicit CDocKey(const CEDRefID &node);
    explicit CDocKey(const CAnalysisRecord &record);
    CDocKey(const QString &edNo, const QString &edDate, const QString &edAuthor);

    bool operator<(const CDocKey &other) const;
    bool operator==(const CDocKey &other) const;

    // A reference needs all three parts to name a document.
    bool isComplete() const;

    QString EDNo;
    QString EDDate;
    QString EDAuthor;
};

// One indexed document. Statements and notices keep a copy of the message,
// which the reconciliation reads; of the other kinds only the key and the
// BESP flag are needed.
class CDocIndexEntry
{
public:
    CDocIndexEntry(CED *message, const QString &packetEdNo, int fileId = 0);
    ~CDocIndexEntry();
    CDocIndexEntry(const CDocIndexEntry &) = delete;
    CDocIndexEntry &operator=(const CDocIndexEntry &) = delete;

    QString packetEdNo; // empty for a message read as a single file
    QString elementName;
    bool besp = false;
    CED *document = nullptr; // owned
    int fileId = 0;          // the file it was read from
};

// A document met again under a key already indexed, or one left out of the
// index; the message's own identification.
struct CAnalysisRecord
{
    CAnalysisRecord() = default;
    CAnalysisRecord(CED *message, const QString &packetEdNo, int fileId = 0);

    QString elementName;
    QString EDNo;
    QString EDDate;
    QString EDAuthor;
    QString packetEdNo;
    int fileId = 0;
};

// A copy of the node as a T, or null.
template <class T>
T *copyAs(CNode *node)
{
    CNode *copy = node->clone();
    T *typed = dynamic_cast<T *>(copy);
    if (!typed)
        delete copy;
    return typed;
}

using CDocMap = QMap<CDocKey, CDocIndexEntry *>;

class CDocIndex
{
public:
    CDocIndex();
    ~CDocIndex();
    CDocIndex(const CDocIndex &) = delete;
    CDocIndex &operator=(const CDocIndex &) = delete;

    static bool isBesp(CED *message);
    // The node whose identification keys the message, or null.
    static CEDRefID *refNode(CED *message);

    // Files a message, or the messages of a packet, read from the file
    // fileId; the caller keeps the message.
    void add(CNode *message, const QString &packetEdNo, int fileId = 0);
    // Forgets the documents of files that changed or are gone. A document
    // that stood as a duplicate of a dropped one takes its place.
    void dropFiles(const QSet<int> &fileIds);
    void clear();

    CDocMap *mapFor(const QString &elementName) const;

    CDocMap paymentMap;
    CDocMap confirmationMap;
    CDocMap statementMap;
    CDocMap noticeMap;
    QMap<QString, CDocMap *> mapByName;
    // Documents met again, in the order met.
    QVector<CAnalysisRecord> duplicates;
    // Confirmations and notices without a complete EDRefID: left out of
    // matching, since they name no document.
    QVector<CAnalysisRecord> unreferenced;

private:
    std::array<CDocMap *, 4> documentMaps();
    void addMessage(CED *message, const QString &packetEdNo, int fileId);

    // What a duplicate would have been in the index, parallel to duplicates,
    // so that it can stand in when the original's file is dropped.
    struct CShadow
    {
        CDocMap *map;
        CDocKey key;
        CDocIndexEntry *entry;
    };
    QVector<CShadow> shadows;
};
