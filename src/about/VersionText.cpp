#include "VersionText.h"
#include <cstdio>

AnsiString StringFileInfoPath(std::uint32_t translation, std::string_view key)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X%04X", static_cast<unsigned>(translation & 0xFFFFu),
                  static_cast<unsigned>(translation >> 16));
    AnsiString path = "\\StringFileInfo\\";
    path += digits;
    path += '\\';
    path.append(key);
    return path;
}

AnsiString VersionValueText(const char* bytes, std::size_t reportedLength)
{
    std::string_view value(bytes, reportedLength);
    if (const auto nul = value.find('\0'); nul != std::string_view::npos) value = value.substr(0, nul);
    return Trim(value);
}
