#pragma once

// The bytes of a text edited from the text of some bytes, in a codec. The
// text shows bytes that are not text of the codec as stand-ins ("\uFFFD")
// and a byte order mark as the character U+FEFF; an edit is stored only as
// bytes that read back as the edited text. Bytes that are all text are
// written anew whole; in others, the bytes of the text left as it was are
// kept, those that are no text included, and only the text between them is
// encoded.

#include "model/textchanges.h"

#include <QByteArray>
#include <QString>

class QTextCodec;

// bytes as text of codec: a byte order mark gives the byte order where
// codec takes it from one (UTF-16, UTF-32) and stays a character, and an
// unfinished sequence at the end gives a stand-in.
QString textOfBytes(QTextCodec *codec, const QByteArray &bytes);
// text as bytes of codec, which textOfBytes reads back as text where codec
// carries it: no byte order mark is added; a leading U+FEFF is one, in the
// order codec takes without one.
QByteArray bytesOfText(QTextCodec *codec, const QString &text);

// The bytes of edited, a text made from opened, which is textOfBytes(codec,
// bytes), by edits told apart by comparing the two texts (see textChanges;
// changedFrom, when known, is where the first edit began). Edited as opened
// keeps the bytes. False, with the reason in *why when given, when the
// text typed has a character that codec lacks (then *lacking, when given,
// is true), when no bytes that read back as edited keep every byte that is
// no text and that the edits left alone (the bytes beside an edit named),
// when the edits could stand otherwise among stand-ins that repeat, so that
// which of their bytes stay cannot be told, or when the edits are too many
// to tell apart and such bytes stand among them (those bytes named).
bool editedBytes(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
                 QByteArray *out, QString *why, bool *lacking = nullptr, qsizetype changedFrom = -1);
// As editedBytes, by the changes known to make edited of opened (see
// CTextEdits): each byte outside them kept.
bool editedBytes(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
                 const CTextChanges &changes, QByteArray *out, QString *why, bool *lacking = nullptr);

