/*
 * Qt table models that show one CWorkData store as a pair of tables: a packet table over the
 * store's packets and a message table over its message rows, each built from a static column table
 * of cell and tooltip functions. Edits (remove, bind, unbind, move, replace) go through the model
 * to the store, which then reports the touched rows; any dataChanged from the store resets the
 * whole model. When a row is selected in the paired table, partnerRow holds it, and the vertical
 * header marks the rows linked to it while the splitter leaves markers visible. The four concrete
 * tables differ only in the kind passed to the base and their columns.
 */
#include "shell/workdatamodel.h"

#include "model/ced.h"
#include "model/fields.h"
#include "model/formatting.h"
#include "model/heldtotals.h"
#include "shell/workdata.h"

#include <QItemSelectionModel>
#include <QSet>

#include <algorithm>

namespace {

constexpr Qt::Alignment kCentred = Qt::AlignCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// An amount that is none shows as the print forms show it, never as a
// number.
QString amount(const QString &kopecks)
{
    return printedAmount(kopecks, QStringLiteral("-"));
}

// A single message has no packet, so it gets an empty QVariant and its cell stays blank.
QVariant packetNo(CED *, CED *packet)
{
    return packet ? QVariant(packet->EDNo) : QVariant();
}

QVariant elementName(CED *document, CED *)
{
    return document->nodeName;
}

QVariant edNo(CED *document, CED *)
{
    return document->EDNo;
}

QVariant edDate(CED *document, CED *)
{
    return fromXmlDate(document->EDDate);
}

QVariant edAuthor(CED *document, CED *)
{
    return document->EDAuthor;
}

// The packet argument is ignored; it is there only so every cell function has the same (document,
// packet) signature that data() calls.
template <int id>
QVariant field(CED *document, CED *)
{
    return document->field(id);
}

// Two fields of which each message class has at most one.
template <int id, int otherId>
QVariant eitherField(CED *document, CED *)
{
    // The cell is the two field values joined, so a message with only one of the two shows that
    // one.
    return document->field(id) + document->field(otherId);
}

// EDQuantity and Sum as a document holds them; beside each that its parts
// (a packet's messages, a register's transfers) do not give, what they give.
QString besideCounted(const QString &held, const QString &counted)
{
    // Trimming handles an empty held value: held "" and counted "7" give "≠ 7" rather than " ≠ 7";
    // held "5" gives "5 ≠ 7".
    return QStringLiteral("%1 ≠ %2").arg(held, counted).trimmed();
}

QVariant quantityCell(CED *document, CED *)
{
    // With a held quantity of "3" and 4 counted parts the cell reads "3 ≠ 4"; when they agree it
    // is just "3".
    const CTotalsCheck check = document->notedTotals();
    return check.quantityDiffers() ? besideCounted(check.quantity, QString::number(check.count))
                                   : check.quantity;
}

// A Sum whose parts cannot be counted is beside "?", an empty one too.
QVariant sumCell(CED *document, CED *)
{
    const CTotalsCheck check = document->notedTotals();
    // Only a Sum that agrees with its parts and could be counted shows alone; otherwise the
    // counted total, or "?" when nothing was counted, follows the held amount.
    if (!check.sumDiffers() && !check.uncounted())
        return amount(check.sum);
    return besideCounted(amount(check.sum),
                         check.counted ? formatSumNumber(check.total, QStringLiteral("-")) : QStringLiteral("?"));
}

// What the document's totals and its parts' differ in.
QVariant totalsTip(CED *document)
{
    // An empty QVariant shows no tooltip at all, not an empty one.
    const QString disagreement = document->notedTotals().disagreement();
    return disagreement.isEmpty() ? QVariant() : disagreement;
}

// The same; for a Sum that is not counted, why.
QVariant sumTip(CED *document)
{
    const CTotalsCheck check = document->notedTotals();
    // A disagreement takes precedence; only when there is none does an uncounted Sum get its
    // reason.
    if (check.differs())
        return check.disagreement();
    if (!check.uncounted())
        return QVariant();
    return QStringLiteral("Sum не подсчитана: ") + check.why();
}

// Each entry gives a header title, an alignment, the cell function and an optional tooltip
// function; this one is for packets of kind 1.
const CColumn kPacketEpdColumns[] = {
    {"Номер", kCentred, edNo},
    {"Дата", kCentred, edDate},
    {"УИС", kCentred, edAuthor},
    {"Кол-во", kCentred, quantityCell, totalsTip},
    {"Сумма", kRight, sumCell, sumTip},
    {"Система", kCentred, field<Field::SystemCode>},
};

// Columns for the kind 4 message table; the first shows the number of the packet that data()
// passes through packetAt().
const CColumn kEpdColumns[] = {
    {"Пакет", kCentred, packetNo},
    {"ЭС", kCentred, elementName},
    {"№", kCentred, field<Field::AccDocNo>},
    {"Дата", kCentred, [](CED *document, CED *) -> QVariant { return fromXmlDate(document->field(Field::AccDocDate)); }},
    {"Сумма", kCentred, sumCell, sumTip},
    {"БИК", kRight, eitherField<Field::PayeeBIC, Field::InstructedAgentBIC>},
    {"Корр. счет", kCentred, eitherField<Field::PayeeCorrespAcc, Field::InstructedAgentCorrespAcc>},
    {"Счет", kRight, field<Field::PayeePersonalAcc>},
};

const CColumn kPacketEsidColumns[] = {
    {"Номер", kCentred, edNo},
    {"ЭС", kCentred, elementName},
    {"Дата", kCentred, edDate},
    {"УИС", kCentred, edAuthor},
    {"Время", kCentred, field<Field::EDCreationTime>},
};

const CColumn kEsidColumns[] = {
    {"Пакет", kCentred, packetNo},
    {"ЭС", kCentred, elementName},
    {"Номер ЭС", kCentred, edNo},
    {"Дата ЭС", kCentred, edDate},
    {"УИС", kCentred, edAuthor},
};

const QString kMarker = QStringLiteral(">");
const QString kNoMarker = QStringLiteral("  ");

// The row a selection model still has selected after a change that only
// deselected: its current row when that is selected, else the first.
int remainingRow(const QItemSelectionModel *selection)
{
    // Returns -1 when the sender is not a selection model or nothing is left selected. With rows 2
    // and 5 selected, a current row of 5 gives 5, and a current row of 3 gives the first listed
    // row.
    if (!selection)
        return -1;
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int current = selection->currentIndex().row();
    for (const QModelIndex &index : rows) {
        if (index.row() == current)
            return current;
    }
    return rows.first().row();
}

} // namespace

// CWorkDataModel

CWorkDataModel::CWorkDataModel(CWorkData *store, int kind, QObject *parent)
    : QAbstractTableModel(parent)
    , store(store)
    , tableKind(kind)
{
    // Any change to the store resets the whole model, and with it partnerRow.
    connect(store, &CWorkData::dataChanged, this, &CWorkDataModel::resetModelSlot);
    connect(store, &CWorkData::replaced, this, &CWorkDataModel::documentReplaced);
    connect(store, &CWorkData::untold, this, &CWorkDataModel::documentUntold);
}

// Defaults for packet tables, which cannot bind, unbind or move; CMessageModel overrides all
// three. Returning true from bind means nothing was refused.
void CWorkDataModel::unbind(const QModelIndexList &)
{
}

bool CWorkDataModel::bind(const QModelIndex &, const QModelIndexList &, QStringList *)
{
    return true;
}

int CWorkDataModel::move(const QModelIndex &, int)
{
    return 0;
}

bool CWorkDataModel::accepts(CNode *node) const
{
    // A null node gets -1, which no table kind matches. The packet ESID table (kind 2) also takes
    // docType 3.
    const int docType = node ? node->docType() : -1;
    return docType == tableKind || (tableKind == 2 && docType == 3);
}

bool CWorkDataModel::replace(int row, CED *document)
{
    // Short-circuiting keeps the store from being handed a document of the wrong kind; on false
    // the caller still owns it.
    return accepts(document) && store->replace(row, document);
}

void CWorkDataModel::clearStore()
{
    store->clear();
}

int CWorkDataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : titles.size();
}

QVariant CWorkDataModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes as well as ones outside the row and column counts, so columns[] is
    // never indexed out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const CColumn &column = columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Packet tables pass a null packet; message tables pass the row's packet.
        return column.cell(nodeAt(index), packetAt(index.row()));
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    case Qt::ToolTipRole:
        return column.tip ? column.tip(nodeAt(index)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant CWorkDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // A section is checked against the column count or the row count, depending on the header's
    // orientation.
    const int count = orientation == Qt::Horizontal ? titles.size() : rowCount();
    if (section < 0 || section >= count)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return titles.at(section);
    // Unmarked rows get two spaces rather than empty text.
    return markersVisible && isMarked(section) ? kMarker : kNoMarker;
}

bool CWorkDataModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // For example, row 3 with count 2 in a four-row table is refused, since 3 + 2 > 4.
    if (count <= 0 || row < 0 || row + count > rowCount(parent) || parent.isValid())
        return false;
    QList<int> rowList;
    rowList.reserve(count);
    for (int i = row; i < row + count; ++i)
        rowList << i;
    // Views are told before the store changes, and masterBeginRemove/masterEndRemove bracket the
    // change itself so that listeners can act on both sides of it.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    emit masterBeginRemove();
    store->remove(rowList, tableKind);
    emit masterEndRemove();
    endRemoveRows();
    return true;
}

void CWorkDataModel::removeRowList(const QList<int> &rowList)
{
    // store->remove() needs each row exactly once, so the list is sorted and duplicates are
    // dropped.
    QList<int> sorted = rowList;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // A single out-of-range row cancels the whole removal.
    if (sorted.isEmpty() || sorted.first() < 0 || sorted.last() >= rowCount())
        return;
    // {4,2,3,3} becomes {2,3,4}, a contiguous run (4-2+1 == 3), so it goes through removeRows();
    // {1,4} is not contiguous and resets the model instead.
    if (sorted.last() - sorted.first() + 1 == sorted.size()) {
        removeRows(sorted.first(), sorted.size());
        return;
    }
    beginResetModel();
    emit masterBeginRemove();
    store->remove(sorted, tableKind);
    emit masterEndRemove();
    endResetModel();
}

void CWorkDataModel::resetModelSlot()
{
    beginResetSlot();
    endResetSlot();
}

void CWorkDataModel::beginResetSlot()
{
    beginResetModel();
    // Row numbers can change in a reset, so the old partner row no longer identifies anything.
    partnerRow = -1;
}

void CWorkDataModel::endResetSlot()
{
    endResetModel();
}

void CWorkDataModel::onRowChangedSlot(int row)
{
    rowsChanged(row, row);
}

void CWorkDataModel::rowsChanged(int first, int last)
{
    if (first < 0 || last >= rowCount())
        return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    // The header is refreshed as well because the row markers live in it.
    emit headerDataChanged(Qt::Vertical, first, last);
}

void CWorkDataModel::onMasterSelectedSlot(const QItemSelection &selected, const QItemSelection &)
{
    // A click that only deselects leaves the markers of a row still selected.
    partnerRow = selected.isEmpty() ? remainingRow(qobject_cast<QItemSelectionModel *>(sender()))
                                    : selected.indexes().first().row();
    if (markersVisible)
        markersChanged();
}

void CWorkDataModel::onSplitterMovedSlot(int pos, int)
{
    // A handle at position 0 hides the markers; returning early when nothing changed spares a
    // header repaint.
    const bool visible = pos != 0;
    if (visible == markersVisible)
        return;
    markersVisible = visible;
    markersChanged();
}

void CWorkDataModel::markersChanged()
{
    // An empty table gets no signal, since 0..-1 is not a valid range.
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

// CPacketModel

int CPacketModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : store->packets.size();
}

CED *CPacketModel::nodeAt(const QModelIndex &index) const
{
    // value() gives null for a row outside the list.
    return index.isValid() ? store->packets.value(index.row()) : nullptr;
}

QModelIndex CPacketModel::indexOf(CED *node) const
{
    const int row = store->packets.indexOf(node);
    return row < 0 ? QModelIndex() : index(row, 0);
}

bool CPacketModel::isBound(const QModelIndex &) const
{
    return false;
}

CED *CPacketModel::packetAt(int) const
{
    return nullptr;
}

bool CPacketModel::isMarked(int row) const
{
    // partnerRow is a message-table row here, so it is checked against the row count; a packet row
    // is marked when it is that message's packet.
    return partnerRow >= 0 && partnerRow < store->rows.size()
           && store->packets.at(row) == store->rows.at(partnerRow).packet;
}

// CMessageModel

int CMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : store->rows.size();
}

CED *CMessageModel::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? store->rows.value(index.row()).document : nullptr;
}

QModelIndex CMessageModel::indexOf(CED *node) const
{
    // WorkItem compares by document only, so a null packet still finds the row.
    const int row = store->rows.indexOf({nullptr, node});
    return row < 0 ? QModelIndex() : index(row, 0);
}

void CMessageModel::unbind(const QModelIndexList &indexes)
{
    QList<int> rowList;
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            rowList << index.row();
    }
    if (rowList.isEmpty())
        return;
    // The message rows are refreshed as one min..max span, and each packet they left is reported
    // separately.
    const QList<int> packetRows = store->unbind(rowList);
    const auto [first, last] = std::minmax_element(rowList.cbegin(), rowList.cend());
    rowsChanged(*first, *last);
    for (int packetRow : packetRows)
        emit rowChanged(packetRow);
}

bool CMessageModel::bind(const QModelIndex &packetIndex, const QModelIndexList &indexes, QStringList *refusals)
{
    QList<int> rowList;
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            rowList << index.row();
    }
    // Messages that move from other packets change those too.
    QSet<CED *> left;
    // The packets being left are gathered before binding, since afterwards the rows point at the
    // target packet. Single messages leave no packet, hence the removal of null.
    for (int row : qAsConst(rowList))
        left.insert(store->rows.at(row).packet);
    left.remove(nullptr);
    QStringList refused;
    const int bound = store->bind(packetIndex.row(), rowList, &refused);
    // Only a bind that moved something refreshes the message rows and the target packet's row.
    if (bound > 0) {
        const auto [first, last] = std::minmax_element(rowList.cbegin(), rowList.cend());
        rowsChanged(*first, *last);
        emit rowChanged(packetIndex.row());
    }
    for (CED *packet : qAsConst(left)) {
        const int row = store->packets.indexOf(packet);
        // The target packet is skipped because its row was reported above.
        if (row != packetIndex.row())
            emit rowChanged(row);
    }
    if (refusals)
        *refusals = refused;
    // Rows out of range are passed over by the store without a refusal line, so they do not make
    // this false.
    return refused.isEmpty();
}

int CMessageModel::move(const QModelIndex &index, int step)
{
    if (!index.isValid())
        return 0;
    const int moved = store->move(index.row(), step);
    // A row 5 that moved by -2 refreshes rows 3 to 5.
    rowsChanged(qMin(index.row(), index.row() + moved), qMax(index.row(), index.row() + moved));
    return moved;
}

bool CMessageModel::isBound(const QModelIndex &index) const
{
    return index.isValid() && store->isBound(index.row());
}

CED *CMessageModel::packetAt(int row) const
{
    // Expects a valid row; data() calls it only after checking the index.
    return store->rows.at(row).packet;
}

bool CMessageModel::isMarked(int row) const
{
    // partnerRow is a packet-table row here; a message row is marked when it belongs to that
    // packet.
    return partnerRow >= 0 && partnerRow < store->packets.size()
           && store->rows.at(row).packet == store->packets.at(partnerRow);
}

// The four tables

CPacketEPDModel::CPacketEPDModel(CWorkData *store, QObject *parent)
    : CPacketModel(store, 1, parent)
{
    // The kinds 1, 2, 4 and 5 are both the docType each table accepts and the kind store->remove()
    // uses to tell packet rows from message rows.
    setColumns(kPacketEpdColumns);
}

CEPDModel::CEPDModel(CWorkData *store, QObject *parent)
    : CMessageModel(store, 4, parent)
{
    setColumns(kEpdColumns);
}

CPacketESIDModel::CPacketESIDModel(CWorkData *store, QObject *parent)
    : CPacketModel(store, 2, parent)
{
    setColumns(kPacketEsidColumns);
}

CESIDModel::CESIDModel(CWorkData *store, QObject *parent)
    : CMessageModel(store, 5, parent)
{
    setColumns(kEsidColumns);
}
