#pragma once

// What one document may hold. The reader refuses a document past these
// limits, so the program writes none that passes them either.

#include <QString>

// Most elements one document may have, each of which may build a node: a
// packet of a hundred thousand payments of twenty elements each, far more
// than real packets hold.
constexpr int kMaxElements = 2000000;

// Most messages one document may hold, as the items of a packet or of a
// list message: each is a node of its own, hundreds of bytes however
// small its element. Real packets hold up to about 160,000 payments.
constexpr int kMaxItems = 200000;

// The largest amount in kopecks: 18 digits, as the schema allows.
constexpr qint64 kMaxAmount = 999999999999999999;

// The limit of messages per document, in words, for refusals.
QString itemLimitText();

// Adds amount to *total unless the sum passes 18 digits either way; false,
// with *total unchanged, when it would.
bool addAmount(qint64 *total, qint64 amount);

// Why the total of what (a packet, a register) is refused.
QString totalLimitText(const QString &what);
