#pragma once
#include "AnsiString.h"

#include <string_view>

// Piece `index` of the process's command line, in code page 932.
AnsiString ParamStr(int index);
// Piece `index` of the given command line, as ParamStr reads it.
AnsiString ParamStrOf(std::wstring_view commandLine, int index);
