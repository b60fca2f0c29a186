#pragma once

#include <QByteArray>

// size bytes, not all alike, so that nothing packs them; the same for the
// same state.
inline QByteArray randomBytes(int size, quint32 state = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// text with lineFeed put in at random places, into lines of 1 to 150
// characters, as Base64 may be broken anywhere.
template <class Text>
Text brokenAtRandom(Text text, const Text &lineFeed, quint32 state)
{
    for (int at = 0;;) {
        state = state * 1664525u + 1013904223u;
        at += 1 + int((state >> 8) % 150);
        if (at >= text.size())
            return text;
        text.insert(at, lineFeed);
        at += lineFeed.size();
    }
}
