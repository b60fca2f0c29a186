#pragma once

#include <QString>

// Why a call of the system failed, for errno's code, in Russian: the C
// library and Qt word it in English whatever the language. A code not
// named here is given by its number and the library's words.
QString systemErrorText(int code);
