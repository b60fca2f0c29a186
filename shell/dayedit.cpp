#include "shell/dayedit.h"

#include "shell/pastedday.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <utility>

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");
const QChar kPoint = QLatin1Char('.');
const QChar kTab = QLatin1Char('\t');
const int kSections = 3;
const int kYear = kSections - 1;
// The highest first digit of a day and of a month: a higher one is the
// section's second ("4" is "04").
const QChar kHighestFirst[] = {QLatin1Char('3'), QLatin1Char('1')};
// No day typed is older; four digits before it typed alone into the year
// are a day and a month.
const int kFirstYear = 1900;

// The section of a cursor position in text, by the points before it; the
// end of a section is in it.
int sectionOf(const QString &text, int position)
{
    return qMin(text.left(position).count(kPoint), kYear);
}

// The day, the month and the year of a text with two points at least; the
// year is all after the second.
struct DayParts
{
    explicit DayParts(const QString &text)
    {
        const int month = text.indexOf(kPoint) + 1;
        const int year = text.indexOf(kPoint, month) + 1;
        part[0] = text.left(month - 1);
        part[1] = text.mid(month, year - month - 1);
        part[2] = text.mid(year);
    }
    QString text() const { return part[0] + kPoint + part[1] + kPoint + part[2]; }
    int start(int section) const
    {
        int at = 0;
        for (int i = 0; i < section; ++i)
            at += part[i].size() + 1;
        return at;
    }
    int end(int section) const { return start(section) + part[section].size(); }

    QString part[kSections];
};

// Whether a section with that many digits typed takes no more.
bool full(int section, int typed)
{
    return typed >= (section == kYear ? 4 : 2);
}

// A year typed alone: two digits, or four from the first year on.
bool wholeYear(const QString &year)
{
    return year.size() == 2 || (year.size() == 4 && year.toInt() >= kFirstYear);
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

// The year of a day and a month written whole; empty where there is none.
QString yearTyped(const QString &text)
{
    static const QRegularExpression year(QStringLiteral("^[0-9]{1,2}\\.[0-9]{1,2}\\.([0-9]+)$"));
    return year.match(text).captured(1);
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
        showTyped(date, date.size());
    });
    edit->installEventFilter(this);
}

QString CDayEdit::dateFault() const
{
    if (!holdsTyped())
        return QString();
    const QString text = lineEdit()->displayText();
    const QString year = yearTyped(text);
    if (year.size() == 1 || year.size() == 3)
        return QStringLiteral("Год введён не полностью: «%1».\nВведите год четырьмя цифрами или двумя (27 — это 2027).")
            .arg(text);
    if (year.size() > 4)
        return QStringLiteral("В году лишние цифры: «%1».\nВведите год четырьмя цифрами или двумя (27 — это 2027).")
            .arg(text);
    if (!writtenDate().match(text).hasMatch())
        return QStringLiteral("Дата введена не полностью: «%1».\nВведите дату целиком.").arg(text);
    const QDate date = dateOf(text);
    if (!date.isValid())
        return QStringLiteral("Такой даты нет: «%1».\nВведите существующую дату.").arg(text);
    // A year in two digits the field takes once written whole.
    if (takes(date))
        return QString();
    const QDate first = qMax(specialValueText().isEmpty() ? minimumDate() : minimumDate().addDays(1),
                             QDate(kFirstYear, 1, 1));
    return QStringLiteral("Дата «%1» вне допустимых: с %2 по %3.\nВведите другую дату.")
        .arg(text, first.toString(kFormat), maximumDate().toString(kFormat));
}

void CDayEdit::writeYearWhole()
{
    const QString text = lineEdit()->displayText();
    if (!dateWritten(text) && writtenDate().match(text).hasMatch())
        showTyped(text.left(text.size() - 2) + QStringLiteral("20") + text.right(2), text.size() + 2);
}

// The date held shows as it is, whatever its year.
bool CDayEdit::holdsTyped() const
{
    const QString text = lineEdit()->displayText();
    return !showsNone(text) && !(dateWritten(text) && takes(dateOf(text))) && text != textFromDateTime(dateTime());
}

bool CDayEdit::showsNone(const QString &text) const
{
    return !specialValueText().isEmpty() && text == specialValueText();
}

// The lowest date stands for none where the field has a text for none; a
// date typed is one from the first year on.
bool CDayEdit::takes(const QDate &date) const
{
    return date.isValid() && date.year() >= kFirstYear && date <= maximumDate()
           && (specialValueText().isEmpty() ? date >= minimumDate() : date > minimumDate());
}

bool CDayEdit::bySections() const
{
    const QString text = lineEdit()->displayText();
    return showsNone(text) || (text.count(kPoint) >= kYear && (!written || dateShaped(text)));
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
    const QString before = lineEdit()->displayText();
    QDateEdit::keyPressEvent(event);
    // A deletion: the text is edited as written from now on.
    if (lineEdit()->displayText() != before && !dateShaped(lineEdit()->displayText()))
        written = true;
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

// A click shows the section it lands in selected, as the section typing
// goes into; a drag or a double click keeps what it selected.
bool CDayEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit() || event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QDateEdit::eventFilter(watched, event);
    static_cast<QObject *>(lineEdit())->event(event);
    selectClicked();
    return true;
}

void CDayEdit::selectClicked()
{
    const QLineEdit *edit = lineEdit();
    const QString text = edit->displayText();
    if (edit->hasSelectedText() || showsNone(text) || !bySections())
        return;
    const DayParts sections(text);
    const int at = sectionOf(text, edit->cursorPosition());
    showTyped(text, sections.start(at), sections.part[at].size());
}

void CDayEdit::typeInRun(QChar key)
{
    if (!bySections()) {
        endRun();
        lineEdit()->insert(key);
        return;
    }
    if (!runGoesOn())
        beginRun();
    run.keys += key;
    if (goesPast(key))
        relay();
    else
        typeKey(key);
    markRun();
}

// A run begins the section it is typed into anew; over several sections
// selected, or over the text for none, it is a date typed whole.
void CDayEdit::beginRun()
{
    const QLineEdit *edit = lineEdit();
    const QString text = edit->displayText();
    endRun();
    written = false;
    if (showsNone(text)) {
        run.first = 0;
        run.whole = true;
        showTyped(QString(kYear, kPoint), 0);
        return;
    }
    run.first = run.section = sectionOf(text, typingAt());
    if (!edit->hasSelectedText() || sectionOf(text, edit->selectionEnd()) == run.first)
        return;
    run.whole = true;
    DayParts sections(text);
    for (int i = run.first; i < kSections; ++i)
        sections.part[i].clear();
    showTyped(sections.text(), sections.start(run.first));
}

// A point, a digit more than the section takes, or a digit after a Tab
// went on to the next section.
bool CDayEdit::goesPast(QChar key) const
{
    if (run.first == 0)
        return false;
    if (key == kPoint)
        return true;
    const int typed = run.typed[run.section];
    return typed > 0 ? full(run.section, typed) : run.section != run.first;
}

void CDayEdit::typeKey(QChar key)
{
    if (key == kPoint)
        typePoint();
    else
        typeDigit(key);
}

// The first digit of a section in a run begins it anew; once a date typed
// from its day has digits in a second section, every section without
// digits shows empty. A day or month of one digit shows as two ("1" is
// "01") and takes one more; digits past the year stay in it.
void CDayEdit::typeDigit(QChar digit)
{
    DayParts sections(lineEdit()->displayText());
    int at = run.section;
    if (full(at, run.typed[at]) && at < kYear)
        ++at;
    QString &part = sections.part[at];
    int &typed = run.typed[at];
    if (typed == 0) {
        part.clear();
        run.whole = run.whole || at > run.first;
        for (int i = 0; run.whole && i < kSections; ++i) {
            if (run.typed[i] == 0)
                sections.part[i].clear();
        }
    }
    if (at == kYear) {
        part += digit;
        ++typed;
    } else {
        part = (typed == 0 ? QStringLiteral("0") : part.right(1)) + digit;
        typed += typed == 0 && digit > kHighestFirst[at] ? 2 : 1;
    }
    run.section = at;
    run.pointed = false;
    showTyped(sections.text(), sections.end(at));
}

// A point goes on to the next section once a digit was typed into this
// one; in the year it stays, as typed.
void CDayEdit::typePoint()
{
    DayParts sections(lineEdit()->displayText());
    const int at = run.section;
    if (run.typed[at] == 0)
        return;
    if (at < kYear) {
        goToSection(at + 1);
        run.pointed = true;
        return;
    }
    sections.part[at] += kPoint;
    showTyped(sections.text(), sections.end(at));
}

// A Tab right after a point that went on to a section is the same step.
bool CDayEdit::tabInRun()
{
    run.keys += kTab;
    if (run.pointed) {
        run.pointed = false;
        return true;
    }
    if (run.section < kYear) {
        goToSection(run.section + 1);
        return true;
    }
    const DayParts sections(lineEdit()->displayText());
    if (run.first == 0 || run.typed[kYear] == 0 || wholeYear(sections.part[kYear]))
        return false;
    // The Tab is then one of a date typed from its day.
    run.keys.chop(1);
    relay();
    return tabInRun();
}

// Typing begun at the month or the year that went past it was a date typed
// from its day.
void CDayEdit::relay()
{
    const QString keys = run.keys;
    endRun();
    run.first = 0;
    run.whole = true;
    showTyped(QString(kYear, kPoint), 0);
    for (const QChar key : keys) {
        if (key != kTab)
            typeKey(key);
        else if (!std::exchange(run.pointed, false) && run.section < kYear)
            goToSection(run.section + 1);
    }
    run.keys = keys;
}

void CDayEdit::goToSection(int section)
{
    run.section = section;
    const QString text = lineEdit()->displayText();
    const DayParts sections(text);
    showTyped(text, sections.start(section), sections.part[section].size());
}

int CDayEdit::typingAt() const
{
    const QLineEdit *edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

bool CDayEdit::runGoesOn() const
{
    const QLineEdit *edit = lineEdit();
    return run.first >= 0 && run.shown == edit->displayText() && run.cursor == edit->cursorPosition()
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
// goes or comes; the text typed stays, with the section Tab or Shift+Tab
// comes to selected.
void CDayEdit::focusInEvent(QFocusEvent *event)
{
    endRun();
    if (!holdsTyped()) {
        QDateEdit::focusInEvent(event);
        return;
    }
    keepTyped(event);
    const QString text = lineEdit()->displayText();
    if (event->reason() == Qt::MouseFocusReason || event->reason() == Qt::PopupFocusReason
        || text.count(kPoint) < kYear)
        return;
    const DayParts sections(text);
    const int at = event->reason() == Qt::BacktabFocusReason ? kYear : 0;
    showTyped(text, sections.start(at), sections.part[at].size());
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

// In a run, Tab goes on to the next section, or leaves after the year;
// Shift+Tab ends the run. Neither waits for the next key.
bool CDayEdit::focusNextPrevChild(bool next)
{
    if (next && runGoesOn()) {
        if (tabInRun()) {
            markRun();
            return true;
        }
        endRun();
        return QWidget::focusNextPrevChild(next);
    }
    endRun();
    return stepSection(next);
}

// Tab goes from section to section of a text typed that is no date.
bool CDayEdit::stepSection(bool next)
{
    if (!holdsTyped())
        return QDateEdit::focusNextPrevChild(next);
    return selectSection(next) || QWidget::focusNextPrevChild(next);
}

bool CDayEdit::selectSection(bool next)
{
    const QString text = lineEdit()->displayText();
    const int section = sectionOf(text, lineEdit()->cursorPosition()) + (next ? 1 : -1);
    if (text.count(kPoint) < kYear || section < 0 || section >= kSections)
        return false;
    const DayParts sections(text);
    showTyped(text, sections.start(section), sections.part[section].size());
    return true;
}

// A step goes from the date held, in the section of the cursor; from a
// year typed in two digits, from the year meant.
void CDayEdit::stepBy(int steps)
{
    endRun();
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
    static const QRegularExpression part(QStringLiteral("^[0-9.]*$"));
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
