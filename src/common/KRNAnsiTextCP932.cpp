#include "AnsiString.h"
#include "KRNAnsiText.h"

// Code page 932, the program's own, on every system: under the system's
// code page (1252 on a Western Windows) a double-byte character could be
// split in half. The equality of texts needs the locale, hence Windows:
// KRNSameText.cpp for the program, the native build's own for its tests.
bool DefaultIsLeadByte(unsigned char byte)
{
    return IsLeadByte932(byte);
}
