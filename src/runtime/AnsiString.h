#pragma once
// Texts are code page 932 (Shift-JIS) byte strings inside the program.
#include <cstdint>
#include <string>
#include <string_view>

using AnsiString = std::string;

// Plain trim: drops bytes 0x00..0x20 at both ends; a full-width space stays.
AnsiString Trim(std::string_view text);

// `value` in upper-case hexadecimal, at least `digits` digits, zero-padded.
AnsiString HexText(std::uint32_t value, int digits);

// True for a first byte of a code page 932 double-byte character.
constexpr bool IsLeadByte932(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
