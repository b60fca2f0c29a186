#pragma once

// Whether a text codec carries a text: whether the bytes it makes read back
// through it as the same text. QTextCodec puts "?" (or a look-alike) in
// place of a character it lacks, without a word.

#include <QPair>
#include <QString>
#include <QStringView>
#include <QTextCodec>

// text as codec writes it, through state. Qt's UTF-32 encoders count 8
// bytes for a character outside the Basic Multilingual Plane and write 4:
// the 4 left unwritten are cut.
QByteArray encodedText(QTextCodec *codec, QStringView text, QTextCodec::ConverterState *state);

bool carries(QTextCodec *codec, QStringView text);
// How many characters at the start of text codec carries, a character
// outside the Basic Multilingual Plane whole, for a codec that writes each
// character as it would alone: of one byte a character without modes, or
// Unicode. -1 for another codec, which carries a text only as a whole.
qsizetype carriedStart(QTextCodec *codec, QStringView text);
// Whether the codec writes every ASCII text as its Latin-1 bytes, whatever
// it wrote before: UTF-8 does, and so do the codecs of one byte a character
// whose ASCII is ASCII; one that switches modes (ISO-2022-JP) does not.
bool writesAsciiAsIs(QTextCodec *codec);
// The index of the first character of text that codec does not carry; -1
// when it carries them all.
qsizetype firstUncarried(QTextCodec *codec, QStringView text);
// That character named, with its line and column in text, both counted
// from 1: "В кодировке windows-1251 нет символа «Ω» (U+03A9): строка 3,
// позиция 14".
QString uncarriedText(QTextCodec *codec, const QString &text, qsizetype index);
// The line and the column of index in text, both counted from 1.
QPair<qsizetype, qsizetype> lineAndColumn(const QString &text, qsizetype index);
