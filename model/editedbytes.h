#pragma once

// The bytes of a text edited from the text of some bytes. A codec turns
// bytes that are not its text into a stand-in ("\uFFFD" in UTF-8), and the
// stand-in back into other bytes; so the start and the end that the user
// left as they were keep their own bytes, and only the text typed between
// them is encoded.

#include <QByteArray>
#include <QString>

class QTextCodec;

// bytes as text of codec: a byte order mark stays a character, and an
// unfinished sequence at the end gives what the codec makes of it.
QString textOfBytes(QTextCodec *codec, const QByteArray &bytes);

// The bytes of edited, a text made from opened, which is textOfBytes(codec,
// bytes). False, with the reason in *why, when the text typed has a
// character that codec lacks, or takes the place of bytes that are not
// text of codec (how many, which, where in bytes and in opened); then
// *lacking, when given, tells whether it is for a character codec lacks.
bool editedBytes(QTextCodec *codec, const QByteArray &bytes, const QString &opened, const QString &edited,
                 QByteArray *out, QString *why, bool *lacking = nullptr);
