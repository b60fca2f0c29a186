#pragma once

// A date edit for a day written "dd.MM.yyyy". Its arrows, sections and
// calendar are Qt's; what is typed goes where the field shows it, and the
// date is read from the whole text once it is one: a day is never checked
// against the month or year it replaces.
// Every way in shows a section selected: Tab, the dialog's opening and the
// calendar the day, Shift+Tab the year, a click the section it lands in
// (right of the text, the year). Typing begins that section anew; a day or
// month of one digit shows as two ("1" is "01") and takes one more, unless
// the digit begins no other ("4" is "04").
// Typing begun at the day is a date typed from its day: a section full goes
// on into the next, a point or Tab goes on to the next section (a Tab right
// after a point is the same step), and once digits reach a second section
// every section without digits shows empty until typed. Digits past the
// year stay in it, and make no date; a Tab after the year leaves.
// Typing begun at the month or the year is that section's alone. The first
// key that goes past it (a point, a digit more than it takes, a digit after
// a Tab, a Tab out of a year that is none: one digit, three, or four before
// 1900) shows that a date from its day was typed: the keys are laid anew
// from the day, every section empty until typed ("0901" Tab "27" begun at
// the year is 09.01.27). A Tab after a year typed alone leaves.
// A Tab never waits: it leaves, or selects the section it goes to. A year
// of two digits is one of this century ("27" is 2027), written whole once
// the field is left, stepped or read; a date typed before 1900 is none the
// field takes, while the date held shows as it is.
// A character an input method gives alone is typed as its key.
// A date pasted, dropped or given at once takes the place of the whole
// text (see pastedday.h). The text for none takes no deletion; typed over,
// it is a date typed whole from its day.
// Once a digit is deleted, the text is edited as written ("15.1.2026" is
// 15.01.2026). Text typed that is no date ("31.11.2026", "15..2026",
// "09.01.") stays as typed, also when the focus leaves and comes back or
// Tab moves between its sections, until the user types on, steps the date
// or picks one; dateFault says what is wrong with it.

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
    bool eventFilter(QObject *watched, QEvent *event) override;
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
    // Whether keys go into sections, rather than into the text as written.
    bool bySections() const;
    // A digit or a point typed, in the run of typing it goes on or begins.
    void typeInRun(QChar key);
    void beginRun();
    // Whether key goes past the section a run not begun at the day began
    // in.
    bool goesPast(QChar key) const;
    void typeKey(QChar key);
    void typeDigit(QChar digit);
    void typePoint();
    // A Tab in a run; whether it stays in the field.
    bool tabInRun();
    // The sections typed so far laid anew from the day.
    void relay();
    // Shows the run's section s, selected; empty, with the cursor in it.
    void goToSection(int s);
    // The step of a Tab (next) or Shift+Tab outside a run; whether the
    // field took it.
    bool stepSection(bool next);
    // Selects the next (or the previous) section of the text; false where
    // there is none.
    bool selectSection(bool next);
    // Selects the section the cursor stands in, after a click.
    void selectClicked();
    // Where the next digit goes: the start of the selection, or the cursor.
    int typingAt() const;
    bool runGoesOn() const;
    void markRun();
    void endRun();
    void keepTyped(QFocusEvent *event);
    // Shows text with the cursor at cursor, and, at selected > 0, that
    // many characters selected from it.
    void showTyped(const QString &text, int cursor, int selected = 0);

    // Once a character is deleted, the text is edited as written until it
    // is a date shaped "dd.MM.yyyy" again.
    bool written = false;

    // The keys typed since the cursor was last put anywhere otherwise (a
    // click, an arrow, the focus, a paste).
    struct Run
    {
        int first = -1;        // the section it began in; -1: no run
        int section = 0;       // the section typing goes into
        int typed[3] = {};     // digits typed into each section
        bool whole = false;    // a date typed whole from its day
        bool pointed = false;  // the last key was a point that went on
        QString keys;          // digits, points and Tabs
        // What it left shown.
        QString shown;
        int cursor = -1;
        int selectionStart = -1;
    };
    Run run;
};
