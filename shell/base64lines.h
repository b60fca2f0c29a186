#pragma once

// Long runs of Base64 digits in the contents of an XML text's Base64
// elements shown on lines of a fixed width, as base64Binary allows. A
// text view lays out a line of millions of characters whole on every
// repaint; short lines it lays out as they come into view. The breaks so
// added are no part of the text (see CShownText).

#include "shell/plaintext.h"

#include <QStringView>

// Runs of more digits than this are cut into lines.
const int kLongBase64Run = 4096;
const int kBase64LineWidth = 76;

// Whether an element of this local name holds Base64 text.
bool isBase64Element(QStringView name);

// text, the XML of a document, with each long run of digits in the
// content of a Base64 element on lines of its own.
CShownText base64Lines(const QString &text);
