#pragma once

// What the three packet classes share: an owned list of messages and the
// item interface over it.

#include "model/ced.h"
#include "transport/factory.h"

#include <QList>
#include <QXmlStreamWriter>

// Owned messages; a copy holds clones, without those the factory cannot make.
class CItemList : public QList<CED *>
{
public:
    CItemList() = default;
    CItemList(const CItemList &other) : QList<CED *>() { appendClones(other); }
    CItemList &operator=(const CItemList &other)
    {
        if (this != &other) {
            deleteAll();
            appendClones(other);
        }
        return *this;
    }
    ~CItemList() { qDeleteAll(*this); }

    void deleteAll()
    {
        qDeleteAll(*this);
        clear();
    }

private:
    void appendClones(const CItemList &other)
    {
        for (CED *item : other) {
            CNode *copy = item->clone();
            if (auto *ed = dynamic_cast<CED *>(copy))
                append(ed);
            else
                delete copy;
        }
    }
};

// The service and information messages, those a PacketESID or a PacketEID
// takes: ED2xx and ED3xx.
inline bool serviceKind(const QString &name)
{
    return name.startsWith(QLatin1String("ED2")) || name.startsWith(QLatin1String("ED3"));
}

template <class Base>
class CPacket : public Base
{
public:
    CED *&item(int index) override
    {
        return index >= 0 && index < items.size() ? items[index] : CED::nullItem();
    }
    int itemCount() override { return items.size(); }
    int indexOfItem(CED *ed) override { return items.indexOf(ed); }
    // From the list itself: item() may settle totals on the way.
    quint64 lastChange() override
    {
        quint64 last = CED::changeOf(this);
        for (CED *ed : qAsConst(items))
            last = std::max(last, CED::changeOf(ed));
        return last;
    }

    // The packet takes over the message; a null one is refused, an index
    // out of range appends.
    void insertItem(int index, CED *ed) override
    {
        if (!ed)
            return;
        items.insert(qBound(0, index, items.size()), ed);
        itemAdded(ed);
    }
    void appendItem(CED *ed) override { insertItem(items.size(), ed); }
    void removeItem(CED *ed) override { delete takeItem(items.indexOf(ed)); }
    CED *takeItem(int index) override
    {
        if (index < 0 || index >= items.size())
            return nullptr;
        CED *ed = items.takeAt(index);
        itemsRemoved({ed});
        return ed;
    }
    QList<CED *> takeItems(const QSet<CED *> &leaving) override
    {
        QList<CED *> taken;
        int kept = 0;
        for (int i = 0; i < items.size(); ++i) {
            CED *ed = items.at(i);
            if (leaving.contains(ed))
                taken.append(ed);
            else
                items[kept++] = ed;
        }
        items.erase(items.begin() + kept, items.end());
        if (!taken.isEmpty())
            itemsRemoved(taken);
        return taken;
    }
    void clearItems(bool deleteItems) override
    {
        if (deleteItems)
            items.deleteAll();
        else
            items.clear();
        itemsCleared();
    }

    // A packet takes, and writes, only the messages its reader takes back.
    bool canTake(CED *ed, QString *error, bool counted = false) override
    {
        const QString refusal = kindRefusal(ed);
        if (refusal.isEmpty())
            return Base::canTake(ed, error, counted);
        if (error)
            *error = refusal;
        return false;
    }
    QString writeRefusal() override
    {
        for (CED *ed : qAsConst(items)) {
            const QString refusal = kindRefusal(ed);
            if (!refusal.isEmpty())
                return refusal;
        }
        return Base::writeRefusal();
    }

protected:
    // Whether the reader takes a message of this name among the items
    // (when the factory makes it).
    virtual bool takesKind(const QString &name) const = 0;
    // The packet as a reason names it: "пакет ЭСИС".
    virtual QString packetTitle() const = 0;

    QString kindRefusal(CED *ed) const
    {
        if (!ed || takesKind(ed->nodeName))
            return QString();
        return QStringLiteral("ЭС %1 не может входить в %2").arg(ed->nodeName, packetTitle());
    }

    // Called after a message joined the items through the item interface,
    // after some left them (they are still alive), and after they were
    // emptied.
    virtual void itemAdded(CED *) {}
    virtual void itemsRemoved(const QList<CED *> &) {}
    virtual void itemsCleared() {}

    // A new message for a child element of a kind the packet takes,
    // appended to the items; nullptr for any other name.
    CNode *newItem(const QString &name)
    {
        if (!takesKind(name))
            return nullptr;
        CNode *node = createED(name);
        auto *ed = dynamic_cast<CED *>(node);
        if (ed)
            items.append(ed);
        else
            delete node;
        return ed;
    }

    void writeItems(QXmlStreamWriter *writer, const QString &ns)
    {
        for (CED *ed : qAsConst(items)) {
            ed->writeXml(writer, ns);
            flushDocument(writer);
        }
    }

    CItemList items;
};
