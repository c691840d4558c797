#pragma once
#include "AnsiString.h"

// Piece `index` of the process's command line, in code page 932.
AnsiString ParamStr(int index);
