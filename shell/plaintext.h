#pragma once

// The text of a plain-text edit as it holds it. QPlainTextEdit::toPlainText()
// gives no-break spaces as spaces and U+2028 and U+2029 as line feeds;
// heldText() keeps every character. A document knows only paragraphs, so
// each break between them that setHeldText() put in comes back as it was
// given (a line feed, CR LF, CR or U+2029) while the user leaves it in
// place, and again when an undo or a redo puts it back; one the user makes
// is a line feed.

class QPlainTextEdit;
class QString;

// Sets edit's text and notes its breaks.
void setHeldText(QPlainTextEdit *edit, const QString &text);
// What edit holds, character for character.
QString heldText(const QPlainTextEdit *edit);
