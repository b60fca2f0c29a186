#pragma once

#include "model/makers.h"

// The account statement messages by root element name.
const CMakerList &statementMakers();
