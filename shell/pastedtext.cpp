#include "shell/pastedtext.h"

#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSet>

namespace {

// The roads into one field: an event filter of its text and of the widget
// its keys go to.
class CPastedTexts : public QObject
{
public:
    CPastedTexts(QLineEdit *edit, const PastedTextReader &reader, const PastedTextCheck &takes)
        : QObject(edit)
        , edit(edit)
        , reader(reader)
        , takes(takes)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent *key);
    void menuMade(QMenu *menu);
    bool dragMoved(QObject *watched, QDragMoveEvent *drag);
    void dropped(QObject *watched, QDropEvent *drop);
    bool read(const CPastedText &pasted);

    QLineEdit *edit;
    PastedTextReader reader;
    PastedTextCheck takes;
    // The text dragged over the field, read once as the drag enters: from
    // another program, each read asks it.
    QString dragged;
};

// Only the events a text comes by are looked at: the field's focus goes
// while it is destroyed, when it is no line edit any more.
bool CPastedTexts::eventFilter(QObject *watched, QEvent *event)
{
    static const QSet<QEvent::Type> roads = {QEvent::KeyPress, QEvent::InputMethod, QEvent::ChildPolished,
                                             QEvent::MouseButtonRelease, QEvent::DragEnter, QEvent::DragMove,
                                             QEvent::DragLeave, QEvent::Drop};
    if (!roads.contains(event->type()) || edit->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod: {
        const QString text = static_cast<QInputMethodEvent *>(event)->commitString();
        if (text.size() < 2)
            break;
        read({text, {}});
        return true;
    }
    case QEvent::ChildPolished:
        if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(event)->child()))
            menuMade(menu);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton
            || !QGuiApplication::clipboard()->supportsSelection())
            break;
        read({QGuiApplication::clipboard()->text(QClipboard::Selection), {}});
        return true;
    case QEvent::DragEnter:
        dragged = static_cast<QDropEvent *>(event)->mimeData()->text();
        return dragMoved(watched, static_cast<QDragMoveEvent *>(event));
    case QEvent::DragMove:
        return dragMoved(watched, static_cast<QDragMoveEvent *>(event));
    case QEvent::DragLeave:
        dragged.clear();
        break;
    case QEvent::Drop:
        dragged.clear();
        dropped(watched, static_cast<QDropEvent *>(event));
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The paste keys, and a key that gives several characters at once.
bool CPastedTexts::keyPressed(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::Paste)) {
        read({QGuiApplication::clipboard()->text(), {}});
        return true;
    }
    if (key->text().size() < 2 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    read({key->text(), {}});
    return true;
}

// The field's menu is made as it opens; its paste pastes as the keys do.
void CPastedTexts::menuMade(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), edit, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { read({QGuiApplication::clipboard()->text(), {}}); });
    }
}

// The source of a drag learns here what its drop will do: another
// program's takes the text out after a move answered now, whatever the
// drop then gives. So a move is answered only for a text the field takes,
// and Qt's own handling shows where it goes. A text the field refuses is
// answered as a copy, for the drop to come and be refused in the field's
// words; a blank text, or one its source lets only move, is refused
// outright.
bool CPastedTexts::dragMoved(QObject *watched, QDragMoveEvent *drag)
{
    if (!drag->mimeData()->hasText())
        return false;
    const bool blank = dragged.trimmed().isEmpty();
    const QPoint at = edit->mapFrom(static_cast<QWidget *>(watched), drag->pos());
    if (!blank && takes({dragged, at}))
        return false;
    if (!blank && (drag->possibleActions() & Qt::CopyAction)) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
    } else {
        drag->ignore();
    }
    return true;
}

// A drop the field does not take is ignored: its source keeps the text.
void CPastedTexts::dropped(QObject *watched, QDropEvent *drop)
{
    const QPoint at = edit->mapFrom(static_cast<QWidget *>(watched), drop->pos());
    if (read({drop->mimeData()->text(), at}))
        drop->acceptProposedAction();
    else
        drop->ignore();
}

bool CPastedTexts::read(const CPastedText &pasted)
{
    return !pasted.text.trimmed().isEmpty() && reader(pasted);
}

// The drops into a field that may take part of a text.
class CCopiedDrops : public QObject
{
public:
    explicit CCopiedDrops(QLineEdit *edit)
        : QObject(edit)
        , edit(edit)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit;
};

bool CCopiedDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drag = static_cast<QDropEvent *>(event);
    if (drag->source() == edit)
        return false;
    const QString before = edit->text();
    // Qt's own handling shows where the text goes, and puts it in.
    static_cast<QObject *>(edit)->event(event);
    const bool took = type != QEvent::Drop || edit->text() != before;
    if (drag->isAccepted() && took && (drag->possibleActions() & Qt::CopyAction))
        drag->setDropAction(Qt::CopyAction);
    else
        drag->ignore();
    return true;
}

} // namespace

void readPastedTexts(QLineEdit *edit, QWidget *keys, const PastedTextReader &read, const PastedTextCheck &takes)
{
    auto *roads = new CPastedTexts(edit, read, takes);
    edit->installEventFilter(roads);
    if (keys != edit)
        keys->installEventFilter(roads);
}

void copyDropsOnly(QLineEdit *edit)
{
    edit->installEventFilter(new CCopiedDrops(edit));
}
