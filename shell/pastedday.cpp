#include "shell/pastedday.h"

#include "shell/dialogs.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>

namespace {

// The forms of a date pasted, blanks around it aside: d.M.yyyy (or yy),
// d/M/yyyy, yyyy-MM-dd, ddMMyyyy and yyyyMMdd, in the order they are
// tried; the day, month and year captured as named.
const QRegularExpression kPasted[] = {
    QRegularExpression(QStringLiteral("^(?<d>[0-9]{1,2})\\.(?<m>[0-9]{1,2})\\.(?<y>[0-9]{4}|[0-9]{2})$")),
    QRegularExpression(QStringLiteral("^(?<d>[0-9]{1,2})/(?<m>[0-9]{1,2})/(?<y>[0-9]{4})$")),
    QRegularExpression(QStringLiteral("^(?<y>[0-9]{4})-(?<m>[0-9]{2})-(?<d>[0-9]{2})$")),
    QRegularExpression(QStringLiteral("^(?<d>[0-9]{2})(?<m>[0-9]{2})(?<y>[0-9]{4})$")),
    QRegularExpression(QStringLiteral("^(?<y>[0-9]{4})(?<m>[0-9]{2})(?<d>[0-9]{2})$")),
};

// No date pasted is older: a reading of an earlier year is a misreading.
const int kFirstYear = 1900;

const QString kForms = QStringLiteral("\nВставьте дату в виде 09.01.2027, 9.1.2027, 2027-01-09 или 09/01/2027.");

// The roads into one date field: an event filter of its text and of the
// widget its keys go to.
class CPastedDays : public QObject
{
public:
    CPastedDays(QLineEdit *edit, const std::function<void(const QString &)> &take)
        : QObject(edit)
        , edit(edit)
        , take(take)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent *key);
    void menuMade(QMenu *menu);
    // Whether text gave a date, taken. A drop's refusal is shown once the
    // drop is over: its source waits for the answer, holding the mouse.
    bool read(const QString &text, bool dropped = false);

    QLineEdit *edit;
    std::function<void(const QString &)> take;
};

// Only the events a text comes by are looked at: the field's focus goes
// while it is destroyed, when it is no line edit any more.
bool CPastedDays::eventFilter(QObject *watched, QEvent *event)
{
    static const QSet<QEvent::Type> roads = {QEvent::KeyPress, QEvent::InputMethod, QEvent::ChildPolished,
                                             QEvent::MouseButtonRelease, QEvent::Drop};
    if (!roads.contains(event->type()) || edit->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod: {
        const QString text = static_cast<QInputMethodEvent *>(event)->commitString();
        if (text.size() < 2)
            break;
        read(text);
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
        read(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (read(drop->mimeData()->text(), true))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The paste keys, and a key that gives several characters at once.
bool CPastedDays::keyPressed(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::Paste)) {
        read(QGuiApplication::clipboard()->text());
        return true;
    }
    if (key->text().size() < 2 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    read(key->text());
    return true;
}

// The field's menu is made as it opens; its paste pastes as the keys do.
void CPastedDays::menuMade(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), edit, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { read(QGuiApplication::clipboard()->text()); });
    }
}

bool CPastedDays::read(const QString &text, bool dropped)
{
    if (text.trimmed().isEmpty())
        return false;
    QString refusal;
    const QString date = pastedDay(text, &refusal);
    if (!date.isEmpty()) {
        take(date);
        return true;
    }
    const QString title = edit->window()->windowTitle();
    if (dropped)
        QMetaObject::invokeMethod(this, [title, refusal] { warningBox(title, refusal); }, Qt::QueuedConnection);
    else
        warningBox(title, refusal);
    return false;
}

} // namespace

QString pastedDay(const QString &pasted, QString *refusal)
{
    const QString text = pasted.trimmed();
    // The year of the first reading, where it was too early.
    QString early;
    for (const QRegularExpression &form : kPasted) {
        const QRegularExpressionMatch match = form.match(text);
        if (!match.hasMatch())
            continue;
        QString year = match.captured(QStringLiteral("y"));
        if (year.size() == 2)
            year.prepend(QStringLiteral("20"));
        if (year.toInt() < kFirstYear) {
            early = early.isEmpty() ? year : early;
            continue;
        }
        return QStringLiteral("%1.%2.%3")
            .arg(match.captured(QStringLiteral("d")).rightJustified(2, QLatin1Char('0')),
                 match.captured(QStringLiteral("m")).rightJustified(2, QLatin1Char('0')), year);
    }
    const QString shown = text.left(40);
    *refusal = (early.isEmpty() ? QStringLiteral("Вставленный текст не дата: «%1».").arg(shown)
                                : QStringLiteral("Вставленный текст не дата: «%1» (год %2 раньше %3).")
                                      .arg(shown, early)
                                      .arg(kFirstYear))
               + kForms;
    return QString();
}

void readPastedDays(QLineEdit *edit, QWidget *keys, const std::function<void(const QString &)> &take)
{
    auto *roads = new CPastedDays(edit, take);
    edit->installEventFilter(roads);
    if (keys != edit)
        keys->installEventFilter(roads);
}
