#pragma once
// Splitting a command line into pieces the way ParamStr reads it.
#include <string_view>
#include "AnsiString.h"

// Piece number `index` of `commandLine` (0 is the program's own name);
// empty when there is no such piece. Pieces are separated by characters
// 0x01..0x20 outside double quotes; a quote opens or closes such a stretch
// and is dropped, and a NUL ends the line. Double-byte characters of code
// page 932 are stepped over whole: a lead byte takes the next byte with
// it, whatever that is, so a separator or quote value there is no
// separator or quote.
AnsiString CommandLinePiece(std::string_view commandLine, int index);
