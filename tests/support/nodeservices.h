#pragma once

// A test's nodes clone and load themselves as the program's do, through
// the factory and the message reader.

#include "transport/factory.h"

inline const bool nodeServicesInstalled = (installNodeServices(), true);
