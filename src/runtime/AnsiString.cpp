/*
 * Byte-wise trimming and hexadecimal formatting, both returning new strings.
 */
#include "AnsiString.h"

AnsiString Trim(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 0x20) ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20) --last;
    return AnsiString(text.substr(first, last - first));
}

AnsiString HexText(std::uint32_t value, int digits)
{
    AnsiString text;
    // Runs at least once so that 0 gives "0"; each digit goes in front, so 0x1A with 4 digits
    // grows "A", "1A", then "001A".
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
    return text;
}
