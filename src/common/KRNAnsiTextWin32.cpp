#include "KRNAnsiText.h"
#include <windows.h>

bool SystemIsLeadByte(unsigned char byte)
{
    return IsDBCSLeadByte(byte) != FALSE;
}

bool SystemSameText(std::string_view a, std::string_view b)
{
    // An empty text equals only an empty one; Windows need not be asked.
    if (a.empty() || b.empty()) return a.size() == b.size();
    return CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}
