#pragma once

// The lines of a settings text that a write keeps: a user's file keeps its
// comments, blank lines, order, line breaks and bytes when the program
// changes some of its values.

#include <QByteArray>
#include <QVariantMap>

// The text before, in which QSettings read the values old, rewritten for
// the values it then wrote as the text written: the line QSettings takes
// for a value that changed gets the value's text from written; a value
// that is new goes after the last line of its group (or in a section of
// its own at the end), a value gone loses its lines. Every other byte
// stays. Whether the result reads back as written is for the caller to
// check.
QByteArray splicedSettingsText(const QByteArray &before, const QByteArray &written, const QVariantMap &old,
                               const QVariantMap &values);
