#include "AnsiString.h"
#include "KRNAnsiText.h"

// The answers on a host without Windows (the native test builds): code
// page 932, which is the program's own, and byte equality, which is what
// the user locale's case-sensitive comparison comes to for the texts the
// library compares (a full-width space at a text's end).
bool SystemIsLeadByte(unsigned char byte)
{
    return IsLeadByte932(byte);
}

bool SystemSameText(std::string_view a, std::string_view b)
{
    return a == b;
}
