/*
 * Builds and maintains the document index. add unwraps packets recursively, passing each packet's
 * EDNo down, and addMessage files each message in the map registered for its element name, under
 * the key of its reference node. The first document under a key stays in the map; later ones are
 * recorded as duplicates with a shadow entry. Confirmations and notices with incomplete references
 * go to unreferenced. dropFiles removes everything read from the given files and promotes the
 * first surviving shadow for each freed key. Entries belong to the maps or the shadows and are
 * deleted when removed from them.
 */
#include "reconciliation/docindex.h"

#include "model/ced.h"
#include "model/fields.h"
#include "messages/statement/ed206.h"
#include "messages/statement/ed222.h"

#include <algorithm>
#include <array>

namespace {

// These payment kinds share one map.
const char *const kPaymentNames[] = {"ED101", "ED103", "ED104", "ED105",
                                     "ED107", "ED108", "ED110", "ED111"};

bool isPayment(const QString &name)
{
    for (const char *payment : kPaymentNames)
        if (name == QLatin1String(payment))
            return true;
    return false;
}

bool isPacket(const QString &name)
{
    return name == QLatin1String("PacketEPD") || name == QLatin1String("PacketESID")
           || name == QLatin1String("PacketEID");
}

// Statements and notices are read again by the reconciliation.
bool keepsCopy(const QString &name)
{
    // Only these two kinds keep a copy of the message.
    return name == QLatin1String("ED211") || name == QLatin1String("ED222");
}

} // namespace

CDocKey::CDocKey(const CEDRefID &node) : EDNo(node.EDNo), EDDate(node.EDDate), EDAuthor(node.EDAuthor)
{
}

CDocKey::CDocKey(const CAnalysisRecord &record)
    : EDNo(record.EDNo), EDDate(record.EDDate), EDAuthor(record.EDAuthor)
{
}

CDocKey::CDocKey(const QString &edNo, const QString &edDate, const QString &edAuthor)
    : EDNo(edNo), EDDate(edDate), EDAuthor(edAuthor)
{
}

// QMap needs this ordering; dates are compared as text.
bool CDocKey::operator<(const CDocKey &other) const
{
    if (EDAuthor != other.EDAuthor)
        return EDAuthor < other.EDAuthor;
    if (EDDate != other.EDDate)
        return EDDate < other.EDDate;
    return EDNo < other.EDNo;
}

bool CDocKey::operator==(const CDocKey &other) const
{
    return EDNo == other.EDNo && EDDate == other.EDDate && EDAuthor == other.EDAuthor;
}

bool CDocKey::isComplete() const
{
    return !EDNo.isEmpty() && !EDDate.isEmpty() && !EDAuthor.isEmpty();
}

CDocIndexEntry::CDocIndexEntry(CED *message, const QString &packetEdNo, int fileId)
    : packetEdNo(packetEdNo),
      elementName(message->nodeName),
      besp(CDocIndex::isBesp(message)),
      document(keepsCopy(message->nodeName) ? copyAs<CED>(message) : nullptr),
      fileId(fileId)
{
}

CDocIndexEntry::~CDocIndexEntry()
{
    delete document;
}

CAnalysisRecord::CAnalysisRecord(CED *message, const QString &packetEdNo, int fileId)
    : elementName(message->nodeName),
      EDNo(message->EDNo),
      EDDate(message->EDDate),
      EDAuthor(message->EDAuthor),
      packetEdNo(packetEdNo),
      fileId(fileId)
{
}

CDocIndex::CDocIndex()
{
    // Every payment kind maps to the same map, so two payments of different kinds with one key
    // count as duplicates.
    for (const char *name : kPaymentNames)
        mapByName.insert(QLatin1String(name), &paymentMap);
    mapByName.insert(QStringLiteral("ED206"), &confirmationMap);
    mapByName.insert(QStringLiteral("ED211"), &statementMap);
    mapByName.insert(QStringLiteral("ED222"), &noticeMap);
}

CDocIndex::~CDocIndex()
{
    clear();
}

bool CDocIndex::isBesp(CED *message)
{
    // A payment counts as BESP when its SystemCode field is "05".
    return isPayment(message->nodeName) && message->field(Field::SystemCode) == QLatin1String("05");
}

CEDRefID *CDocIndex::refNode(CED *message)
{
    // A message whose docType() is 4 is keyed by its own identification.
    if (message->docType() == 4)
        return message;
    if (auto *confirmation = dynamic_cast<CED206 *>(message))
        return &confirmation->EDRefID;
    if (auto *notice = dynamic_cast<CED222 *>(message))
        return &notice->EDRefID;
    if (message->nodeName == QLatin1String("ED211"))
        return message;
    // Null means the message is not indexed.
    return nullptr;
}

void CDocIndex::add(CNode *message, const QString &packetEdNo, int fileId)
{
    auto *ed = dynamic_cast<CED *>(message);
    // Nodes that are not messages are ignored.
    if (!ed)
        return;
    if (!isPacket(ed->nodeName)) {
        addMessage(ed, packetEdNo, fileId);
        return;
    }
    // A nested packet recurses with its own EDNo as the packet number.
    for (int i = 0; i < ed->itemCount(); ++i)
        if (CED *item = ed->item(i))
            add(item, ed->EDNo, fileId);
}

void CDocIndex::addMessage(CED *message, const QString &packetEdNo, int fileId)
{
    CDocMap *map = mapFor(message->nodeName);
    // A message of a kind with no map, or without a reference node, is dropped without a record.
    const CEDRefID *ref = map ? refNode(message) : nullptr;
    if (!ref)
        return;
    const CDocKey key(*ref);
    // Only a reference must be complete; a message keyed by its own identification is filed as it
    // stands.
    if (ref != message && !key.isComplete()) {
        unreferenced.append(CAnalysisRecord(message, packetEdNo, fileId));
        return;
    }
    // The entry is made before the key is checked; when the key is taken it becomes a shadow,
    // still owned by the index.
    auto *entry = new CDocIndexEntry(message, packetEdNo, fileId);
    if (!map->contains(key)) {
        map->insert(key, entry);
        return;
    }
    duplicates.append(CAnalysisRecord(message, packetEdNo, fileId));
    // Appended together, so shadows stay parallel to duplicates index by index.
    shadows.append({map, key, entry});
}

void CDocIndex::dropFiles(const QSet<int> &fileIds)
{
    if (fileIds.isEmpty())
        return;
    // documentMaps rather than mapByName, which lists the payment map once for each payment name.
    for (CDocMap *map : documentMaps()) {
        for (auto it = map->begin(); it != map->end();) {
            if (fileIds.contains(it.value()->fileId)) {
                delete it.value();
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
    // In the order met, so the first surviving duplicate becomes the original.
    QVector<CAnalysisRecord> keptRecords;
    QVector<CShadow> keptShadows;
    // i indexes duplicates in step with shadows.
    for (int i = 0; i < shadows.size(); ++i) {
        const CShadow &shadow = shadows.at(i);
        if (fileIds.contains(shadow.entry->fileId)) {
            delete shadow.entry;
        } else if (!shadow.map->contains(shadow.key)) {
            shadow.map->insert(shadow.key, shadow.entry);
        } else {
            keptRecords.append(duplicates.at(i));
            keptShadows.append(shadow);
        }
    }
    duplicates = keptRecords;
    shadows = keptShadows;
    // Erase-remove keeps the order of the surviving records.
    unreferenced.erase(std::remove_if(unreferenced.begin(), unreferenced.end(),
                                      [&fileIds](const CAnalysisRecord &record) {
                                          return fileIds.contains(record.fileId);
                                      }),
                       unreferenced.end());
}

void CDocIndex::clear()
{
    for (CDocMap *map : documentMaps()) {
        // The entries are deleted before the map is emptied of their pointers.
        qDeleteAll(*map);
        map->clear();
    }
    for (const CShadow &shadow : qAsConst(shadows))
        delete shadow.entry;
    shadows.clear();
    duplicates.clear();
    unreferenced.clear();
}

std::array<CDocMap *, 4> CDocIndex::documentMaps()
{
    // Each map once, so no entry is deleted twice.
    return {&paymentMap, &confirmationMap, &statementMap, &noticeMap};
}

CDocMap *CDocIndex::mapFor(const QString &elementName) const
{
    // Null for a name with no map.
    return mapByName.value(elementName);
}
