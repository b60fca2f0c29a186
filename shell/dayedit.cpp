#include "shell/dayedit.h"

#include "shell/pastedday.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");
const QChar kPoint = QLatin1Char('.');
const int kSections = 3;
// The highest first digit of a day and of a month: a higher one is the
// section's second ("4" is "04").
const QChar kHighestFirst[] = {QLatin1Char('3'), QLatin1Char('1')};

// The section of a cursor position in text, by the points before it; the
// end of a section is in it.
int sectionOf(const QString &text, int position)
{
    return qMin(text.left(position).count(kPoint), kSections - 1);
}

// Where section begins in text; text has a point after each section but
// the last.
int sectionStart(const QString &text, int section)
{
    int start = 0;
    for (int i = 0; i < section; ++i)
        start = text.indexOf(kPoint, start) + 1;
    return start;
}

bool dateShaped(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}$"));
    return shape.match(text).hasMatch();
}

// A date written with a digit of the day or the month left out
// ("15.1.2026" once a digit is deleted) or not, and the year in four
// digits or in two ("27" is 2027).
const QRegularExpression &writtenDate()
{
    static const QRegularExpression written(
        QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4}|[0-9]{2})$"));
    return written;
}

// A date written whole: its year in four digits.
bool dateWritten(const QString &text)
{
    static const QRegularExpression written(QStringLiteral("^[0-9]{1,2}\\.[0-9]{1,2}\\.[0-9]{4}$"));
    return written.match(text).hasMatch();
}

// The date text shows; none where it is not one written whole.
QDate dateOf(const QString &text)
{
    const QRegularExpressionMatch match = writtenDate().match(text);
    if (!match.hasMatch())
        return QDate();
    const QString year = match.captured(3);
    return QDate(year.toInt() + (year.size() == 2 ? 2000 : 0), match.captured(2).toInt(), match.captured(1).toInt());
}

// A year begun and left short of two or four digits.
bool yearShort(const QString &text)
{
    static const QRegularExpression year(QStringLiteral("^[0-9]{1,2}\\.[0-9]{1,2}\\.([0-9]|[0-9]{3})$"));
    return year.match(text).hasMatch();
}

} // namespace

CDayEdit::CDayEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(kFormat);
    // Qt takes a move of the cursor into another section for the end of the
    // section left, and puts the date held in place of a text that is no
    // date; a text typed is kept for the user to go on typing.
    QLineEdit *edit = lineEdit();
    if (disconnect(edit, SIGNAL(cursorPositionChanged(int, int)), this,
                   SLOT(_q_editorCursorPositionChanged(int, int))))
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int from, int to) {
            if (!holdsTyped())
                QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Q_ARG(int, from), Q_ARG(int, to));
        });
    // A date pasted takes the place of the whole text, whatever is selected.
    readPastedDays(edit, this, [this](const QString &date) {
        endRun();
        typedTo = -1;
        filledTo = -1;
        showTyped(date, date.size());
    });
}

QString CDayEdit::dateFault() const
{
    if (!holdsTyped())
        return QString();
    const QString text = lineEdit()->displayText();
    if (yearShort(text))
        return QStringLiteral("Год введён не полностью: «%1».\nВведите год четырьмя цифрами или двумя (27 — это 2027).")
            .arg(text);
    if (!writtenDate().match(text).hasMatch())
        return QStringLiteral("Дата введена не полностью: «%1».\nВведите дату целиком.").arg(text);
    const QDate date = dateOf(text);
    if (!date.isValid())
        return QStringLiteral("Такой даты нет: «%1».\nВведите существующую дату.").arg(text);
    // A year in two digits the field takes once written whole.
    if (takes(date))
        return QString();
    const QDate first = specialValueText().isEmpty() ? minimumDate() : minimumDate().addDays(1);
    return QStringLiteral("Дата «%1» вне допустимых: с %2 по %3.\nВведите другую дату.")
        .arg(text, first.toString(kFormat), maximumDate().toString(kFormat));
}

void CDayEdit::writeYearWhole()
{
    const QString text = lineEdit()->displayText();
    if (!dateWritten(text) && writtenDate().match(text).hasMatch())
        showTyped(text.left(text.size() - 2) + QStringLiteral("20") + text.right(2), text.size() + 2);
}

bool CDayEdit::holdsTyped() const
{
    const QString text = lineEdit()->displayText();
    return !showsNone(text) && !(dateWritten(text) && takes(dateOf(text)));
}

bool CDayEdit::showsNone(const QString &text) const
{
    return !specialValueText().isEmpty() && text == specialValueText();
}

// The lowest date stands for none where the field has a text for none.
bool CDayEdit::takes(const QDate &date) const
{
    return date.isValid() && date <= maximumDate()
           && (specialValueText().isEmpty() ? date >= minimumDate() : date > minimumDate());
}

void CDayEdit::keyPressEvent(QKeyEvent *event)
{
    // Nothing is deleted from the text for none: the day stays unset.
    if (showsNone(lineEdit()->displayText())
        && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut)))
        return;
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!isReadOnly() && plain && text.size() == 1) {
        const QChar c = text.at(0);
        // The point of the keypad is a comma in some layouts.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            typeInRun(c);
            return;
        }
        if (c == kPoint || c == QLatin1Char(',')) {
            typeInRun(kPoint);
            return;
        }
    }
    // Qt would put the date held in place of the text typed; the window's
    // default button gets the key.
    if (holdsTyped() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

// A character an input method gives alone is typed as its key; Qt's spin
// box takes the input method's texts before inputMethodEvent.
bool CDayEdit::event(QEvent *event)
{
    if (event->type() != QEvent::InputMethod)
        return QDateEdit::event(event);
    auto *input = static_cast<QInputMethodEvent *>(event);
    const QString text = input->commitString();
    if (text.size() != 1 || !input->preeditString().isEmpty() || input->replacementLength() != 0)
        return QDateEdit::event(event);
    QKeyEvent key(QEvent::KeyPress, text.at(0).toUpper().unicode(), Qt::NoModifier, text);
    QCoreApplication::sendEvent(this, &key);
    input->accept();
    return true;
}

void CDayEdit::typeInRun(QChar key)
{
    if (!runGoesOn()) {
        const QString text = lineEdit()->displayText();
        endRun();
        run.before = text;
        run.fromDay = showsNone(text) || typingAt() == 0;
    }
    if (run.tabHeld || (key == kPoint && yearOpen()))
        relay();
    run.keys += key;
    typeKey(key);
    const QString text = lineEdit()->displayText();
    if (key != kPoint && text.count(kPoint) == kSections - 1
        && lineEdit()->cursorPosition() > sectionStart(text, kSections - 1))
        run.yearTyped = true;
    markRun();
}

// A text a digit was deleted from takes what is typed as any text.
void CDayEdit::typeKey(QChar key)
{
    const QString shown = lineEdit()->displayText();
    if (!dateShaped(shown) && !showsNone(shown)) {
        lineEdit()->insert(key);
        typedTo = -1;
    } else if (key == kPoint) {
        typePoint();
    } else {
        typeDigit(key);
    }
}

int CDayEdit::typingAt() const
{
    const QLineEdit *edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

bool CDayEdit::runGoesOn() const
{
    const QLineEdit *edit = lineEdit();
    return run.cursor >= 0 && run.shown == edit->displayText() && run.cursor == edit->cursorPosition()
           && run.selectionStart == edit->selectionStart();
}

void CDayEdit::markRun()
{
    run.shown = lineEdit()->displayText();
    run.cursor = lineEdit()->cursorPosition();
    run.selectionStart = lineEdit()->selectionStart();
}

void CDayEdit::endRun()
{
    run = Run();
}

bool CDayEdit::yearOpen() const
{
    const QString text = lineEdit()->displayText();
    if (run.fromDay || !run.yearTyped || !dateShaped(run.before) || text.count(kPoint) != kSections - 1)
        return false;
    const int year = sectionStart(text, kSections - 1);
    return typingAt() >= year && !(run.yearBegun && text.size() - year == 4);
}

// Typing that began elsewhere and went on past the year was a date typed
// from its day.
void CDayEdit::relay()
{
    const QString keys = run.keys;
    const QString before = run.before;
    typedTo = -1;
    filledTo = -1;
    showTyped(before, 0);
    endRun();
    run.before = before;
    run.fromDay = true;
    for (const QChar key : keys) {
        run.keys += key;
        if (key != QLatin1Char('\t')) {
            typeKey(key);
        } else if (!staysFilled()) {
            finishSection();
            selectSection(true);
        }
    }
}

// In place of the next digit shown from the cursor, or from the start of
// the selection; the text for none is typed over the date held. A digit
// at the start or the end of the year begins it anew.
void CDayEdit::typeDigit(QChar digit)
{
    QString text = lineEdit()->displayText();
    int at = typingAt();
    if (showsNone(text)) {
        at = 0;
        text = textFromDateTime(dateTime());
    }
    while (at < text.size() && text.at(at) == kPoint)
        ++at;
    if (at >= text.size())
        at = sectionStart(text, kSections - 1);
    const int section = sectionOf(text, at);
    filledTo = -1;
    if (section < kSections - 1 && at == sectionStart(text, section) && digit > kHighestFirst[section]) {
        text[at] = QLatin1Char('0');
        text[at + 1] = digit;
        typedTo = filledTo = sectionStart(text, section + 1);
    } else if (section == kSections - 1 && at == sectionStart(text, section)) {
        text = text.left(at) + digit;
        typedTo = at + 1;
        run.yearBegun = true;
    } else {
        text[at] = digit;
        typedTo = at + 1;
    }
    showTyped(text, typedTo);
}

// A point goes on to the next section once one has a digit typed.
void CDayEdit::typePoint()
{
    finishSection();
    QLineEdit *edit = lineEdit();
    const QString text = edit->displayText();
    const int at = edit->cursorPosition();
    const int section = sectionOf(text, at);
    if (edit->hasSelectedText() || !dateShaped(text) || section == kSections - 1 || at == sectionStart(text, section))
        return;
    typedTo = sectionStart(text, section + 1);
    showTyped(text, typedTo);
}

// One digit typed at the start of the day or the month, and the user goes
// on to the next section: the digit is the section's value ("3." is
// "03.").
void CDayEdit::finishSection()
{
    QLineEdit *edit = lineEdit();
    QString text = edit->displayText();
    const int at = edit->cursorPosition();
    const int section = sectionOf(text, at);
    if (edit->hasSelectedText() || typedTo != at || !dateShaped(text) || section == kSections - 1
        || at != sectionStart(text, section) + 1)
        return;
    text[at] = text.at(at - 1);
    text[at - 1] = QLatin1Char('0');
    typedTo = at + 1;
    showTyped(text, typedTo);
}

void CDayEdit::showTyped(const QString &text, int cursor, int selected)
{
    QLineEdit *edit = lineEdit();
    if (edit->displayText() != text)
        edit->setText(text);
    if (selected > 0)
        edit->setSelection(cursor, selected);
    else
        edit->setCursorPosition(cursor);
}

// Qt puts the date held in place of a text that is no date when the focus
// goes or comes; the text typed stays.
void CDayEdit::focusInEvent(QFocusEvent *event)
{
    endRun();
    if (holdsTyped())
        keepTyped(event);
    else
        QDateEdit::focusInEvent(event);
}

void CDayEdit::focusOutEvent(QFocusEvent *event)
{
    endRun();
    writeYearWhole();
    if (holdsTyped())
        keepTyped(event);
    else
        QDateEdit::focusOutEvent(event);
}

// The focus event for the text and the widget alone.
void CDayEdit::keepTyped(QFocusEvent *event)
{
    QCoreApplication::sendEvent(lineEdit(), event);
    if (event->gotFocus())
        QWidget::focusInEvent(event);
    else
        QWidget::focusOutEvent(event);
}

// After digits put into the year by typing that did not begin at the day,
// a Tab waits for the next key; a second one leaves.
bool CDayEdit::focusNextPrevChild(bool next)
{
    const bool typing = next && runGoesOn() && !run.tabHeld;
    if (!typing) {
        endRun();
    } else if (yearOpen()) {
        run.keys += QLatin1Char('\t');
        run.tabHeld = true;
        return true;
    } else {
        run.keys += QLatin1Char('\t');
    }
    const bool taken = stepSection(next);
    if (typing && hasFocus())
        markRun();
    return taken;
}

// Tab goes from section to section of a text typed as over a date; right
// after a section filled itself, it stays in the one the cursor went on to.
bool CDayEdit::stepSection(bool next)
{
    if (next && staysFilled())
        return true;
    finishSection();
    if (!holdsTyped())
        return QDateEdit::focusNextPrevChild(next);
    return selectSection(next) || QWidget::focusNextPrevChild(next);
}

bool CDayEdit::staysFilled()
{
    if (lineEdit()->hasSelectedText() || filledTo != lineEdit()->cursorPosition())
        return false;
    filledTo = -1;
    return true;
}

bool CDayEdit::selectSection(bool next)
{
    const QString text = lineEdit()->displayText();
    const int section = sectionOf(text, lineEdit()->cursorPosition()) + (next ? 1 : -1);
    if (text.count(kPoint) != kSections - 1 || section < 0 || section >= kSections)
        return false;
    const int start = sectionStart(text, section);
    const int end = section == kSections - 1 ? text.size() : text.indexOf(kPoint, start);
    showTyped(text, start, end - start);
    return true;
}

// A step goes from the date held, in the section of the cursor; from a
// year typed in two digits, from the year meant.
void CDayEdit::stepBy(int steps)
{
    writeYearWhole();
    if (holdsTyped()) {
        const int section = sectionOf(lineEdit()->displayText(), lineEdit()->cursorPosition());
        setDateTime(dateTime());
        setCurrentSectionIndex(section);
    }
    QDateEdit::stepBy(steps);
}

// What is pasted into the text for none stands in its place; digits
// pasted without points are a date written with them; digits and points
// are a date being written.
QValidator::State CDayEdit::validate(QString &input, int &pos) const
{
    const QString none = specialValueText();
    if (!none.isEmpty() && input != none) {
        int front = 0;
        while (front < none.size() && front < input.size() && input.at(front) == none.at(front))
            ++front;
        int back = 0;
        while (front + back < none.size() && front + back < input.size()
               && input.at(input.size() - 1 - back) == none.at(none.size() - 1 - back))
            ++back;
        if (front + back == none.size()) {
            input = input.mid(front, input.size() - none.size());
            pos = qBound(0, pos - front, input.size());
        }
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{8}$"));
    if (digits.match(input).hasMatch()) {
        const int at = pos;
        input = input.left(2) + kPoint + input.mid(2, 2) + kPoint + input.mid(4);
        pos += (at > 2) + (at > 4);
    }
    if (dateWritten(input))
        return takes(dateOf(input)) ? QValidator::Acceptable : QValidator::Intermediate;
    static const QRegularExpression part(QStringLiteral("^[0-9.]{0,10}$"));
    if (part.match(input).hasMatch())
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void CDayEdit::fixup(QString &input) const
{
    if (!dateWritten(input))
        QDateEdit::fixup(input);
}

QDateTime CDayEdit::dateTimeFromText(const QString &text) const
{
    if (!dateWritten(text))
        return QDateEdit::dateTimeFromText(text);
    QDateTime held = dateTime();
    held.setDate(dateOf(text));
    return held;
}
