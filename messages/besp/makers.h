#pragma once

#include "model/makers.h"

// The BESP and RTGS service messages by root element name.
const CMakerList &bespMakers();
