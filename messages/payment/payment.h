#pragma once

// Helpers shared by the payment message classes.

#include "model/elements.h"

// The tax detail answering a field id (48, 51 to 57), or nullptr.
QString *departmentalField(CDepartmentalInfo &info, int id);
