#include "editors/formbinding.h"

#include "model/formatting.h"
#include "model/limits.h"
#include "shell/dialogs.h"
#include "shell/pastedday.h"
#include "shell/pastedtext.h"
#include "shell/plaintext.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <algorithm>

const QString kDateMask = QStringLiteral("99.99.9999");
const QString kAccountMask = QStringLiteral("99999.N99.9.9999.999.9999");

namespace {

const char kCode[] = "code";
const char kType[] = "type";
const QLatin1Char kPoint('.');
// The most digits an amount in kopecks takes as it is typed or pasted.
const int kAmountDigits = 18;
// QLineEdit's own limit: an amount in roubles always shows whole.
const int kWholeText = 32767;
// On the item that shows a loaded value no other item stands for: the value.
const int kOwnValueRole = Qt::UserRole;
const QString kInvalidKey = QStringLiteral("Недопустимый код");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

int typeOf(const QObject *widget)
{
    return widget->property(kType).toInt();
}

bool isDateType(const QObject *widget)
{
    return typeOf(widget) == TypeDate;
}

// The mask without the blank character Qt appends after ';'.
QString maskOf(const QLineEdit *edit)
{
    return edit->inputMask().section(QLatin1Char(';'), 0, 0);
}

QString dateText(const QLineEdit *edit)
{
    const QString text = edit->text();
    return text == QLatin1String("..") || text == QLatin1String("00.00.0000") ? QString() : text;
}

// A zero keeps one digit: "000" is "0".
QString withoutLeadingZeros(const QString &text)
{
    int zeros = 0;
    while (zeros < text.size() - 1 && text.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return text.mid(zeros);
}

// The selection of an amount field while its window is inactive: its
// anchor and cursor in kopecks.
const char kKeptSelection[] = "keptSelection";

Qt::FocusReason focusReason(QEvent *event)
{
    return static_cast<QFocusEvent *>(event)->reason();
}

void keepSelection(QLineEdit *edit)
{
    const int cursor = edit->cursorPosition();
    const int start = edit->selectionStart();
    const int anchor = start < 0 ? cursor : (start == cursor ? start + edit->selectedText().size() : start);
    edit->setProperty(kKeptSelection, QPoint(anchor, cursor));
}

void restoreSelection(QLineEdit *edit)
{
    const QPoint kept = edit->property(kKeptSelection).toPoint();
    edit->setProperty(kKeptSelection, QVariant());
    if (kept.x() == kept.y())
        edit->setCursorPosition(kept.y());
    else
        edit->setSelection(kept.x(), kept.y() - kept.x());
}

void setStart(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

bool isDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The digits a text pasted into an amount field that shows kopecks puts
// in place of its selection, whole or not at all: digits as if typed;
// roubles with a point ("12.5") as their kopecks, and only in place of the
// field's whole text. Nothing is cut to fit room; empty for a text the
// field takes not.
QString pastedKopecks(const QString &text, bool whole, int room)
{
    static const QRegularExpression roubles(QStringLiteral("^\\d*\\.\\d{1,2}$"));
    QString pasted = text.trimmed();
    if (pasted.contains(kPoint)) {
        if (!whole || !roubles.match(pasted).hasMatch())
            return QString();
        pasted = amountToKopecks(pasted);
    }
    return isDigits(pasted) && pasted.size() <= room ? pasted : QString();
}

// The digits a text given at once puts into an amount field, empty for
// one the field takes not. A text pasted goes in place of the selection,
// one dropped onto the field with the focus where Qt puts it, at the drop
// point, replacing nothing; both into kopecks, and the words for no amount
// are replaced only whole. A drop onto the field without the focus, which
// shows roubles then, goes over the whole amount.
QString amountDigits(const QLineEdit *edit, const CPastedText &pasted)
{
    if (pasted.droppedAt && !edit->hasFocus())
        return pastedKopecks(pasted.text, true, kAmountDigits);
    QString kept = edit->text();
    if (!pasted.droppedAt && edit->hasSelectedText())
        kept.remove(edit->selectionStart(), edit->selectedText().size());
    return isDigits(kept) ? pastedKopecks(pasted.text, kept.isEmpty(), edit->maxLength() - kept.size()) : QString();
}

// Every text that comes into an amount field at once is pasted, whole or
// not at all; whether taken.
bool readAmount(QLineEdit *edit, const CPastedText &pasted)
{
    const QString digits = amountDigits(edit, pasted);
    if (digits.isEmpty())
        return false;
    if (!pasted.droppedAt) {
        edit->insert(digits);
    } else if (edit->hasFocus()) {
        edit->setCursorPosition(edit->cursorPositionAt(*pasted.droppedAt));
        edit->insert(digits);
    } else {
        CFormBinding::unformatAmount(edit);
        edit->selectAll();
        edit->insert(digits);
        CFormBinding::formatAmount(edit);
    }
    return true;
}

// The value an item stands for, as storing it gives it; empty for no item.
QString itemValue(const QComboBox *combo, int index)
{
    const QVariant own = combo->itemData(index, kOwnValueRole);
    if (own.isValid())
        return own.toString();
    const QString text = combo->itemText(index);
    switch (typeOf(combo)) {
    case TypeCode1:
        return text.left(1);
    case TypeCode2:
        return text.left(2);
    default:
        return paytKindText(text, false);
    }
}

// The item that stands for the value, letter case aside. A value none of
// them stands for shows as itself, in an item of its own that lasts until
// the next load; an empty one shows no item.
void showValue(QComboBox *combo, const QString &value)
{
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (combo->itemData(i, kOwnValueRole).isValid())
            combo->removeItem(i);
    }
    for (int i = 0; i < combo->count(); ++i) {
        if (QString::compare(itemValue(combo, i), value, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (!value.isEmpty()) {
        combo->addItem(value);
        combo->setItemData(combo->count() - 1, value, kOwnValueRole);
    }
    combo->setCurrentIndex(value.isEmpty() ? -1 : combo->count() - 1);
}

} // namespace

void setWidgetCode(QWidget *widget, int code, int type)
{
    widget->setProperty(kCode, code);
    if (type != TypeText)
        widget->setProperty(kType, type);
}

bool showsListedItem(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 && !combo->currentData(kOwnValueRole).isValid();
}

void setWidgetCodes(std::initializer_list<CBinding> bindings)
{
    for (const CBinding &bound : bindings)
        setWidgetCode(bound.widget, bound.code, bound.type);
}

QString amountToKopecks(QString text)
{
    const int point = text.indexOf(kPoint);
    const int decimals = text.size() - point - 1;
    // Roubles typed with fewer than two decimals get their kopecks padded.
    if (point >= 0 && text.count(kPoint) == 1 && decimals < 2)
        text += QString(2 - decimals, QLatin1Char('0'));
    return withoutLeadingZeros(text.remove(kPoint));
}

// A value that is no amount shows as print forms show it; the value itself
// is kept until the user replaces it.
QString kopecksToAmount(const QString &text)
{
    return printedAmount(text, QString(kPoint));
}

// CSumValidator

// The words shown for a value that is no amount are not yet one: an edit
// that leaves anything but digits is undone, so that they go only whole.
QValidator::State CSumValidator::validate(QString &input, int &) const
{
    if (input == notAmountWords())
        return Intermediate;
    return isDigits(input) ? Acceptable : Invalid;
}

// CFormBinding

CFormBinding::CFormBinding(QWidget *form)
    : QObject(form)
    , form(form)
    , validator(new CSumValidator(this))
{
}

void CFormBinding::addAmountField(QLineEdit *edit)
{
    edit->setValidator(validator);
    edit->installEventFilter(this);
    readPastedTexts(
        edit, edit, [edit](const CPastedText &pasted) { return readAmount(edit, pasted); },
        [edit](const CPastedText &dropped) { return !amountDigits(edit, dropped).isEmpty(); });
    amountFields.append(edit);
}

void CFormBinding::refuseZero(QLineEdit *edit, const QString &name, const QString &madeOf)
{
    positiveAmounts.append({edit, name, madeOf});
}

void CFormBinding::spellAmount(QLineEdit *sum, QPlainTextEdit *words)
{
    connect(sum, &QLineEdit::textChanged, words, [words](const QString &text) {
        words->setPlainText(sumInWords(amountToKopecks(text)));
    });
}

void CFormBinding::setupKeyActions(QAction *ubr, QAction *ko, QLineEdit *payer, QLineEdit *payee,
                                   const BicOf &bic)
{
    payerAcc = payer;
    payeeAcc = payee;
    bicOf = bic;
    for (QLineEdit *edit : {payer, payee}) {
        edit->addAction(ubr);
        edit->addAction(ko);
        edit->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    connect(ubr, &QAction::triggered, this, [this] { updateKey(true); });
    connect(ko, &QAction::triggered, this, [this] { updateKey(false); });
}

// The field with the focus gets the key; with neither focused, the payee's.
void CFormBinding::updateKey(bool isUbr)
{
    const bool payer = payerAcc->hasFocus();
    QLineEdit *target = payer ? payerAcc : payeeAcc;
    const QString account = target->text().remove(kPoint);
    const QString result = calcAccountKey(bicOf(payer), account, isUbr);
    if (result == kInvalidKey) {
        warningBox(QStringLiteral("Расчет ключа"),
                   kInvalidKey + QStringLiteral("\nКлюч рассчитывается по БИК из 9 цифр "
                                                "и номеру счета из 20 знаков."));
        return;
    }
    target->setText(result);
    target->setCursorPosition(10);
}

// A dialog created inside the form is a form of its own: its widgets are
// not walked.
template <class Visit>
void CFormBinding::walk(QObject *parent, const Visit &visit) const
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isWindow())
            continue;
        if (!child->property(kCode).isValid())
            walk(child, visit);
        else if (widget)
            visit(widget, widget->property(kCode).toInt());
    }
}

QList<QWidget *> CFormBinding::boundWidgets() const
{
    QList<QWidget *> widgets;
    walk(form, [&widgets](QWidget *widget, int) { widgets << widget; });
    return widgets;
}

// Amounts load in roubles: an amount field that has the focus gives it
// up, and the form, once active, gives it to its first field, as at its
// first showing.
void CFormBinding::loadWidgets(const Fields &fields)
{
    QWidget *focused = form->focusWidget();
    if (focused && isAmount(focused))
        focused->clearFocus();
    loaded.clear();
    walk(form, [this, &fields](QWidget *widget, int code) {
        const QString value = fields(code);
        if (isAmount(widget))
            setAmount(static_cast<QLineEdit *>(widget), value);
        else
            loadWidget(widget, value);
        watchEntry(widget);
        loaded.insert(widget, {value, shownValue(widget)});
    });
}

void CFormBinding::watchEntry(QWidget *widget)
{
    if (watched.contains(widget))
        return;
    watched.append(widget);
    // A date pasted, dropped or given at once fills the field whole.
    if (isDateType(widget)) {
        auto *edit = static_cast<QLineEdit *>(widget);
        readPastedDays(edit, edit, [edit](const QString &date) {
            edit->selectAll();
            edit->insert(date);
        });
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo] { noteEntry(combo); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { noteEntry(edit); });
        // A mask takes of a text dropped what fits it, and no more.
        if (!isDateType(edit) && !isAmount(edit) && (!edit->inputMask().isEmpty() || edit->validator()))
            copyDropsOnly(edit);
    }
}

void CFormBinding::noteEntry(const QWidget *widget)
{
    const auto it = loaded.find(widget);
    if (it != loaded.end())
        it->entered = true;
}

// A line edit shows the start of a long value.
void CFormBinding::loadWidget(QWidget *widget, const QString &value)
{
    switch (typeOf(widget)) {
    case TypeDate:
        setStart(static_cast<QLineEdit *>(widget), fromXmlDate(value));
        break;
    case TypePlain:
        setHeldText(static_cast<QPlainTextEdit *>(widget), value);
        break;
    case TypeCode1:
    case TypeCode2:
    case TypePaytKind:
        showValue(static_cast<QComboBox *>(widget), value);
        break;
    default:
        setStart(static_cast<QLineEdit *>(widget), value);
    }
}

void CFormBinding::storeWidgets(const Fields &fields) const
{
    walk(form, [this, &fields](QWidget *widget, int code) { fields(code) = storedValue(widget); });
}

QString CFormBinding::storedValue(QWidget *widget) const
{
    const QString shown = shownValue(widget);
    const auto it = loaded.constFind(widget);
    return it != loaded.constEnd() && !it->entered && it->shown == shown ? it->value : shown;
}

QList<int> CFormBinding::codesWithValues() const
{
    QList<int> codes;
    walk(form, [this, &codes](QWidget *widget, int code) {
        if (!storedValue(widget).isEmpty())
            codes << code;
    });
    return codes;
}

bool CFormBinding::changed() const
{
    bool found = false;
    walk(form, [this, &found](QWidget *widget, int) {
        const auto it = loaded.constFind(widget);
        found = found || it == loaded.constEnd() || storedValue(widget) != it->value;
    });
    return found;
}

void CFormBinding::takeAsLoaded(QWidget *widget, const QString &value)
{
    loaded.insert(widget, {value, shownValue(widget)});
}

QString CFormBinding::shownValue(QWidget *widget) const
{
    switch (typeOf(widget)) {
    case TypeDate:
        return toXmlDate(dateText(static_cast<QLineEdit *>(widget)));
    case TypePlain:
        return heldText(static_cast<QPlainTextEdit *>(widget));
    case TypeCode1:
    case TypeCode2:
    case TypePaytKind: {
        const auto *combo = static_cast<QComboBox *>(widget);
        return itemValue(combo, combo->currentIndex());
    }
    default:
        break;
    }
    const auto *edit = static_cast<QLineEdit *>(widget);
    QString text = edit->text();
    if (maskOf(edit) == kAccountMask)
        return text.remove(kPoint);
    return isAmount(widget) ? amountToKopecks(text) : text;
}

QLineEdit *CFormBinding::wrongDate(QString *problem) const
{
    QLineEdit *found = nullptr;
    walk(form, [this, &found, problem](QWidget *widget, int) {
        if (found || !isDateType(widget))
            return;
        auto *edit = static_cast<QLineEdit *>(widget);
        const QString text = dateText(edit);
        const auto it = loaded.constFind(widget);
        const bool changed = it == loaded.constEnd() || it->shown != shownValue(widget);
        if (!changed || text.isEmpty())
            return;
        if (text.size() != kDateMask.size())
            *problem = QStringLiteral("Дата введена не полностью: «%1».\nВведите дату целиком или очистите поле.");
        else if (!QDate::fromString(text, kDateFormat).isValid())
            *problem = QStringLiteral("Такой даты нет: «%1».\nВведите существующую дату или очистите поле.");
        else
            return;
        found = edit;
    });
    return found;
}

bool CFormBinding::datesValid(const QString &title) const
{
    QString problem;
    QLineEdit *date = wrongDate(&problem);
    if (!date)
        return true;
    warningBox(title, problem.arg(date->displayText()));
    date->setFocus();
    return false;
}

bool CFormBinding::amountsValid(const QString &title) const
{
    for (const PositiveAmount &amount : positiveAmounts) {
        const QString value = storedValue(amount.edit);
        // Only a field the user types into is emptied by the user.
        const bool emptied = value.isEmpty() && !amount.edit->isReadOnly();
        if ((value != QLatin1String("0") && !emptied) || value == loaded.value(amount.edit).value)
            continue;
        const bool filled = amount.edit->isReadOnly() && !amount.madeOf.isEmpty();
        warningBox(title, QStringLiteral("Поле «%1»: сумма %2, наименьшая сумма — 0.01.\nВведите %3.")
                              .arg(amount.name,
                                   emptied ? QStringLiteral("не указана") : QStringLiteral("0.00 недопустима"),
                                   filled ? amount.madeOf : QStringLiteral("сумму")));
        if (!filled)
            amount.edit->setFocus();
        return false;
    }
    return true;
}

bool CFormBinding::isAmount(QWidget *widget) const
{
    return amountFields.contains(widget);
}

void CFormBinding::setAmount(QLineEdit *edit, const QString &kopecks)
{
    edit->setMaxLength(kWholeText);
    edit->setText(kopecksToAmount(kopecks));
}

void CFormBinding::formatAmount(QObject *lineEdit)
{
    auto *edit = static_cast<QLineEdit *>(lineEdit);
    setAmount(edit, amountToKopecks(edit->text()));
}

// Setting a line edit's text or its limit drops its selection and moves
// its cursor to the end, so neither is set again unchanged. No amount has
// more than the limit's digits: a loaded text with more is no amount.
void CFormBinding::unformatAmount(QObject *lineEdit)
{
    auto *edit = static_cast<QLineEdit *>(lineEdit);
    const QString kopecks = amountToKopecks(edit->text());
    if (edit->text() != kopecks)
        edit->setText(kopecks);
    if (edit->maxLength() != kAmountDigits)
        edit->setMaxLength(kAmountDigits);
}

// The field shows kopecks from the focus in to the focus out, its menu
// open included. Behind a dialog or another window it shows roubles, and
// its selection and cursor are there again when the focus comes back. A
// field being destroyed is no line edit any more.
bool CFormBinding::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        unformatAmount(edit);
        if (focusReason(event) == Qt::ActiveWindowFocusReason)
            restoreSelection(edit);
        break;
    case QEvent::FocusOut:
        if (focusReason(event) == Qt::PopupFocusReason)
            break;
        if (focusReason(event) == Qt::ActiveWindowFocusReason)
            keepSelection(edit);
        formatAmount(edit);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
