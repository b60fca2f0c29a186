#pragma once

#include <QString>

class CNode;

// A new, empty message, packet or transport wrapper for a root element
// name, or nullptr for a name it does not know. The caller owns the result.
CNode *createED(const QString &name);

// Makes createED and the message reader what every node clones and loads
// itself with; called once at start-up.
void installNodeServices();
