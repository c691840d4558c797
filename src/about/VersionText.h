#pragma once
// The pure steps of reading a version-block value.
#include <cstdint>
#include <string_view>
#include "AnsiString.h"

// "\StringFileInfo\LLLLCCCC\key" for the first translation entry
// (language in the low half, code page in the high half).
AnsiString StringFileInfoPath(std::uint32_t translation, std::string_view key);
// At most `reportedLength` bytes, up to the first NUL, then plain-trimmed.
AnsiString VersionValueText(const char* bytes, std::size_t reportedLength);
