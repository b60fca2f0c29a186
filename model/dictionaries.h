#pragma once

#include "model/node.h"

// Fills the code dictionaries once; later calls do nothing.
void fillDictionaries();
// The dictionary of an attribute name, or nullptr. Never adds an entry.
CDictionary *findDictionary(const QString &name);
// Number of attribute names that have a dictionary.
int dictionaryCount();
