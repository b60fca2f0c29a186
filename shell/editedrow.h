#pragma once

// The document a window edits, at its row of a table: forgotten the
// moment the table no longer holds it, before anything new can take its
// address, or holds it only among changed messages of its identity that
// cannot be told apart; followed when another window puts a new document
// in its place; and found at its row of the moment when the edit is saved.

#include "shell/writtenitems.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

class CED;
class CNode;
class CWorkDataModel;

class CEditedRow : public QObject
{
    Q_OBJECT

public:
    explicit CEditedRow(QObject *parent = nullptr);

    // Whether a value the window stores differs in now, a document of the
    // kind it was set with, from the one shown.
    using StoredChange = std::function<bool(CED *now)>;

    // table may be null; a table that shows no store is not watched.
    void set(QTableView *table, CNode *document, int row);
    // The window stores only some values of the document: a change, in
    // place or by another document put in its place, counts only when
    // changed says so. Without it, any change of the document counts.
    void setStoredChange(const StoredChange &changed) { storedChange = changed; }

    QTableView *table() const { return view; }
    // The store's model behind the table, or null.
    CWorkDataModel *model() const;
    // The document while its table holds it, or the one put in its place;
    // null once it is gone.
    CED *document() const { return edited; }
    // Gone as a packet's save left it untold among changed messages of its
    // kind and identity, rather than dropped.
    bool untold() const { return lostUntold; }
    // What a Save with no document says: gone, the window's words for one
    // its table dropped, or why an untold one cannot be stored into.
    QString lossText(const QString &gone) const;
    // The document's row now; the row given when the table is not watched.
    int row() const;
    // The packet that holds the document in its table; null for a single
    // message, or when the table is not watched.
    CED *packet() const;
    // Whether now, to take the document's place, keeps its register's
    // total and its packet's within 18 digits, as binding holds them (a
    // packet's own total may stay past them, not rise); if not, a box says
    // which ("ЭС ED101 не сохранён: …").
    bool totalsFit(CNode *now) const;
    // Whether a window's values (stored names them in the question), those
    // of the document as it was set, may be stored into the one put in its
    // place, or over what another window changed in it: asked, naming the
    // document now in the table as the clerk sees it (number, amount,
    // payee); true when neither happened.
    bool replacementConfirmed(const QString &stored = QStringLiteral("значения этого окна")) const;
    // Whether the document, still in its table, was changed since it was
    // set, by another window, a script or a save, in a value the window
    // stores.
    bool changedSinceShown() const;
    // Runs put, which hands now to the table in the document's place as the
    // window's own save: once in place, now is followed as the document
    // shown, not judged. Whether now took the place.
    bool putOwn(CED *now, const std::function<void()> &put);

signals:
    // The table no longer holds the document.
    void gone();
    // The table holds another document in its place, document() now.
    void replaced();

private:
    void check();
    void follow(CED *old, CED *now, CED *packet);
    void lose(CED *old);
    // The document now is the one shown.
    void takeAsShown();
    void noteShown();
    // Whether the document changed in place since it was shown, where
    // holder, when not null, is the packet that holds it.
    bool changedInPlace(CED *holder) const;

    QPointer<QTableView> view;
    CED *edited = nullptr;
    // The element name of the document as it was set.
    QString setName;
    int givenRow = -1;
    bool lostUntold = false;
    mutable int foundRow = -1;
    quint64 shownChange = 0;
    // The document's digest without its SystemCode, when it was shown with
    // one, which the save of a packet that holds it empties.
    std::optional<CItemDigest> shownCodeFree;
    // Put in place by a document that differs from the one shown.
    bool replacedSince = false;
    // The document the window's own save is putting in place; null
    // otherwise.
    CED *own = nullptr;
    StoredChange storedChange;
    QList<QMetaObject::Connection> watch;
};
