#pragma once

// A date edit for a day written "dd.MM.yyyy". Its arrows, sections and
// calendar are Qt's; digits typed go in place of those shown, one by one,
// over the points, as into a masked field, and the date is read from the
// whole text once it is one: a day is never checked against the month or
// year it replaces, so 31.12.2026 typed over 30.11.2026 is 31.12.2026. A
// first digit that begins no day or month is one ("4" is "04"), and a
// point or Tab right after it keeps the cursor in the next section, where
// it went; a point or Tab after one digit makes it the section's value
// ("1." is "01."). A digit at the start or the end of the year begins it
// anew, and a year of two digits is one of this century ("27" is 2027),
// written whole once the field is left, stepped or read.
// Typing that did not begin at the day (after a click, Shift+Tab) and put
// digits into the year, short of a year typed whole, may be a date typed
// from its day: a Tab after them stays in the field, and a digit or a
// point after that Tab, or a point right after them, lays the keys typed
// anew from the day over the date they began on ("15" Tab "3" Tab "2027"
// begun at the year is 15.03.2027); a second Tab leaves. A Tab after a
// year typed whole, or after typing begun at the day, leaves at once. A
// character an input method gives alone is typed as its key.
// A date pasted, dropped or given at once takes the place of the whole
// text (see pastedday.h). The text for none takes no deletion.
// Once a digit is deleted, the text is edited as any text and read as
// written ("15.1.2026" is 15.01.2026). Text typed that is no date
// ("31.11.2026", "15..2026") stays as typed, also when the focus leaves and
// comes back or Tab moves between its sections, until the user types on,
// steps the date or picks one; dateFault says what is wrong with it.

#include <QDateEdit>

class CDayEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit CDayEdit(QWidget *parent = nullptr);

    // Why the text typed is no date the field takes, naming it; empty when
    // the field shows its date.
    QString dateFault() const;
    // Writes a year typed in two digits in four ("09.01.27" is
    // "09.01.2027"), taking the date; also when the focus leaves.
    void writeYearWhole();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;

private:
    // Whether the field shows a text typed that is no date it takes.
    bool holdsTyped() const;
    bool takes(const QDate &date) const;
    // Whether text is the text for none.
    bool showsNone(const QString &text) const;
    // A digit or a point typed, in the run of typing it goes on or begins.
    void typeInRun(QChar key);
    void typeKey(QChar key);
    void typeDigit(QChar digit);
    void typePoint();
    void finishSection();
    // The step of a Tab (next) or Shift+Tab; whether the field took it.
    bool stepSection(bool next);
    // Right after a section filled itself: the Tab or point stays where the
    // cursor went.
    bool staysFilled();
    // Selects the next (or the previous) section of the text; false where
    // there is none.
    bool selectSection(bool next);
    // Where the next digit goes: the start of the selection, or the cursor.
    int typingAt() const;
    bool runGoesOn() const;
    void markRun();
    void endRun();
    // Whether the run put digits into the year, without beginning at the
    // day or typing the year whole: what follows may be the rest of a date.
    bool yearOpen() const;
    // Lays the keys of the run anew from the start of the day, over the
    // text it began on.
    void relay();
    void keepTyped(QFocusEvent *event);
    // Shows text with the cursor at cursor, and, at selected > 0, that
    // many characters selected from it.
    void showTyped(const QString &text, int cursor, int selected = 0);

    // Where the cursor stood after the last digit typed; -1 when the user
    // has since moved it.
    int typedTo = -1;
    // Where the cursor went on to when a section filled itself; -1 when
    // anything was typed or the cursor moved since.
    int filledTo = -1;

    // The keys typed since the cursor was last put anywhere otherwise (a
    // click, an arrow, the focus, a paste).
    struct Run
    {
        QString before;         // the text it began on
        bool fromDay = false;   // it began at the start of the day
        QString keys;           // digits, points and Tabs
        bool yearTyped = false; // a digit went into the year
        bool yearBegun = false; // the year was begun anew
        bool tabHeld = false;   // a Tab waits for the next key
        // What it left shown; cursor -1: no run.
        QString shown;
        int cursor = -1;
        int selectionStart = -1;
    };
    Run run;
};
