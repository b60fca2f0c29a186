#pragma once

// A text that comes into a line edit at once, rather than typed key by
// key: pasted by the keys, by the field's menu or as the X11 selection with
// the middle button, dropped, or given by one key or an input method as
// several characters. A field that reads such texts its own way gets every
// one of them by every road, through one reader.

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

struct CPastedText
{
    QString text;
    // For a text dropped: where, in the field.
    std::optional<QPoint> droppedAt;
};

// Whether the field took the text. A dropped text it took is moved from
// its source, one it did not take stays there.
using PastedTextReader = std::function<bool(const CPastedText &pasted)>;
// Whether the field would take a text dropped, answered without taking it
// or saying a word.
using PastedTextCheck = std::function<bool(const CPastedText &dropped)>;

// Hands every text that comes into edit at once to read, in place of the
// field's own handling; a blank text does nothing. keys is the widget the
// field's keys and input method texts go to: edit, or the widget edit is
// the text of. A read-only field is left to itself.
// While a text is dragged over the field, takes says whether the drop
// would be taken: the drag's source, in this program or another, is told
// a move only of a text the field takes, and one it refuses at most as a
// copy, so that the source keeps it; a blank text is refused outright.
void readPastedTexts(QLineEdit *edit, QWidget *keys, const PastedTextReader &read, const PastedTextCheck &takes);

// For a line edit whose mask or validator may take a text dropped in part
// or not at all: drops are taken as Qt takes them, but their source, in
// this program or another, is told no more than a copy, so that it keeps
// the text whatever the field took of it; a drop that changes nothing is
// refused. A move within the field is Qt's.
void copyDropsOnly(QLineEdit *edit);
