#pragma once

#include "model/makers.h"

// The payment messages by root element name.
const CMakerList &paymentMakers();
