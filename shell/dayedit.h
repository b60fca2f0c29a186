#pragma once

// A date edit for a day written "dd.MM.yyyy". Its arrows, sections and
// calendar are Qt's; digits typed go in place of those shown, one by one,
// over the points, as into a masked field, and the date is read from the
// whole text once it is one: a day is never checked against the month or
// year it replaces, so 31.12.2026 typed over 30.11.2026 is 31.12.2026. A
// first digit that begins no day or month is one ("4" is "04"), and a
// point or Tab right after it keeps the cursor in the next section, where
// it went; a point or Tab after one digit makes it the section's value
// ("1." is "01."). A digit at the start of the year begins it anew, and a
// year of two digits is one of this century ("27" is 2027), written whole
// once the field is left, stepped or read. A character an input method
// gives alone is typed as its key. A date pasted, dropped or given at once
// takes the place of the whole text (see pastedday.h). The text for none
// takes no deletion.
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
    void typeDigit(QChar digit);
    void typePoint();
    void finishSection();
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
};
