#pragma once

#include "model/makers.h"

// The control, status and information messages by root element name.
const CMakerList &serviceMakers();
