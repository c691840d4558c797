#pragma once
// Splitting a command line into pieces the way ParamStr reads it.
#include <string_view>
#include "AnsiString.h"

// Piece number `index` of `commandLine` (0 is the program's own name);
// empty when there is no such piece. Double-byte characters of code
// page 932 are stepped over whole.
AnsiString CommandLinePiece(std::string_view commandLine, int index);
