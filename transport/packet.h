#pragma once

// What the three packet classes share: an owned list of messages and the
// item interface over it.

#include "model/ced.h"
#include "transport/factory.h"

#include <QList>
#include <QXmlStreamWriter>

#include <initializer_list>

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

protected:
    // Called after a message joined the items through the item interface,
    // after some left them (they are still alive), and after they were
    // emptied.
    virtual void itemAdded(CED *) {}
    virtual void itemsRemoved(const QList<CED *> &) {}
    virtual void itemsCleared() {}

    // A new message for a child element whose name has one of the prefixes,
    // appended to the items; nullptr for any other name.
    CNode *newItem(const QString &name, std::initializer_list<const char *> prefixes)
    {
        for (const char *prefix : prefixes) {
            if (!name.startsWith(QLatin1String(prefix)))
                continue;
            CNode *node = createED(name);
            auto *ed = dynamic_cast<CED *>(node);
            if (ed)
                items.append(ed);
            else
                delete node;
            return ed;
        }
        return nullptr;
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
