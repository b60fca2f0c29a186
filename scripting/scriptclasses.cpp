#include "scripting/scriptclasses.h"

const CScriptClassTable &scriptClasses()
{
    // One row per class: SCRIPT_BASE for a base that slots only name,
    // SCRIPT_CLASS for a class with its decorator.
    static const CScriptClassTable table;
    return table;
}
