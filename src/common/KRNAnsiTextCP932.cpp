#include "AnsiString.h"
#include "KRNAnsiText.h"

// Code page 932, the program's own, on every system: under the system's
// code page (1252 on a Western Windows) a double-byte character could be
// split in half. Equality is byte equality, which is what a case-sensitive
// comparison comes to for the texts the library compares (a full-width
// space at a text's end).
bool DefaultIsLeadByte(unsigned char byte)
{
    return IsLeadByte932(byte);
}

bool DefaultSameText(std::string_view a, std::string_view b)
{
    return a == b;
}
