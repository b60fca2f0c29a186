#pragma once

// The user's work that no file holds yet, known in one place: the messages
// of the tables changed since a file last held them, and the values typed
// into open windows and not saved. Every action that would drop any of it
// asks here first, naming what would go; one that drops none asks nothing.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class CED;
class CEditedRow;
class CNode;
class CWorkData;

// A window that may hold values typed and not saved.
class CTypedWork
{
public:
    virtual ~CTypedWork() = default;
    // Whether it is open with values its Save would store.
    virtual bool holdsChanges() const = 0;
    // What the values are for, as "Сохранить изменения в %1?" names it:
    // "ЭС ED101".
    virtual QString editedName() const = 0;
    // The question whose "Да" stores them.
    virtual QString saveQuestion() const;
    // What would go, each part as it follows "Изменения": "ЭС ED101 в окне
    // «…»".
    virtual QStringList typedParts() const;
    // The document they are for while its table holds it; null otherwise.
    virtual CED *editedDocument() const = 0;
    // Stores them as the window's Save does; false, with the user told
    // why, when they stay unstored.
    virtual bool saveChanges() = 0;
    // Lets them go unasked: the window closes without storing.
    virtual void discardChanges() = 0;
};

class CUnstoredWork
{
public:
    // Each window and each store for its lifetime; a store named as its
    // tables are ("ЭПС").
    void addWindow(CTypedWork *window);
    void removeWindow(CTypedWork *window);
    void addStore(const CWorkData *store, const QString &tables);
    void removeStore(const CWorkData *store);

    // The windows holding values for documents that taken says go.
    QList<CTypedWork *> windowsOn(const std::function<bool(const CED *)> &taken) const;
    // Those holding values for documents of store.
    QList<CTypedWork *> windowsIn(const CWorkData *store) const;
    // The messages of stores changed since a file last held them.
    int changedIn(const QList<const CWorkData *> &stores) const;
    // Those of every store.
    int changedMessages() const;

    // Whether window may let its values go: it holds none; or, asked under
    // title with the window brought up, "Да" stored them, or "Нет" lets
    // them go and sets *dropped for the caller to drop them. False keeps
    // them: "Отмена", or not stored.
    bool leaveConfirmed(CTypedWork *window, const QString &title, bool *dropped = nullptr) const;
    // leaveConfirmed of every window in turn; those let go are added to
    // dropLater.
    bool leaveAll(const QString &title, QList<CTypedWork *> *dropLater) const;
    // Whether an action may drop the values of windows and the changed
    // messages of stores: one question under title naming them, goOn last.
    // "Да" drops the windows' values; "Отмена" keeps everything. True,
    // unasked, when none of it holds anything.
    bool dropConfirmed(const QString &title, const QList<CTypedWork *> &windows,
                       const QList<const CWorkData *> &stores, const QString &goOn) const;
    // Whether document may take the place of the packet edited at row:
    // dropConfirmed for the windows holding values typed for its messages
    // that it does not take over.
    bool takeOverConfirmed(const CEditedRow &row, CNode *document, const QString &title) const;

private:
    QList<CTypedWork *> windows;
    QList<QPair<const CWorkData *, QString>> stores;
};

CUnstoredWork &unstoredWork();

// Whether store holds document, as a packet or as a message.
bool storeHolds(const CWorkData *store, const CED *document);
