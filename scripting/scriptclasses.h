#pragma once

#include "scripting/scriptinterpreter.h"

// The message model's classes as scripts see them: every decorated class,
// and the base classes that decorator slots take as parameters.
const CScriptClassTable &scriptClasses();
