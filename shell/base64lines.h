#pragma once

// Long lines of the contents of an XML text's Base64 elements shown on
// short lines, as base64Binary allows. A text view lays out a line of
// millions of characters whole on every repaint; short lines it lays out
// as they come into view. The breaks so added are no part of the text
// (see CShownText).

#include "shell/plaintext.h"

#include <QStringView>

// Lines of more characters than this are cut into lines of at most
// kBase64LineWidth, after the content's own white space where it has
// some, and at the width where it has none.
const int kLongBase64Run = kLongLine;
const int kBase64LineWidth = 76;

// Whether an element of this local name holds Base64 text.
bool isBase64Element(QStringView name);

// text, the XML of a document, with each long line of the content of a
// Base64 element on lines of its own.
CShownText base64Lines(const QString &text);
