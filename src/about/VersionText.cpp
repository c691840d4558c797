/*
 * Builds the query path of a version string and tidies the value read, working on text alone.
 */
#include "VersionText.h"

AnsiString StringFileInfoPath(std::uint32_t translation, std::string_view key)
{
    AnsiString path = "\\StringFileInfo\\";
    // Low half first: 0x00000409 gives 04090000.
    path += HexText(translation & 0xFFFFu, 4);
    path += HexText(translation >> 16, 4);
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
