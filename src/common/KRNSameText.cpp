#include <windows.h>
#include "KRNAnsiText.h"
#include "Win32Text.h"

// The user's locale decides, case- and width-sensitively (flags 0). Both
// texts are code page 932 and cross as UTF-16: CompareStringA would read
// them in the system's code page, which is wrong under a Western one.
bool DefaultSameText(std::string_view a, std::string_view b)
{
    const std::wstring wideA = ToWide(a);
    const std::wstring wideB = ToWide(b);
    return CompareStringW(LOCALE_USER_DEFAULT, 0, wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                          static_cast<int>(wideB.size())) == CSTR_EQUAL;
}
