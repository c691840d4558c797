// Fuzzes the full-width text routines with arbitrary bytes, under the
// code page 932 rules a build without Windows answers with.
//
// Characters here are code page 932's: a lead byte (0x81-0x9F, 0xE0-0xFC)
// followed by a trail byte (0x40-0x7E, 0x80-0xFC) is one character, every
// other byte is one by itself. Blank characters are the single bytes
// 0x00-0x20 and the full-width space 0x81 0x40.
//
// TrimFullWidth must give exactly the text between its leading and its
// trailing blank characters: it starts and ends at character boundaries
// of the input, so no double-byte character is ever split, and trimming
// again changes nothing. IsBlankText must say whether that is empty. On a
// well-formed text EndsWithText must accept every ending that starts at a
// character boundary and refuse every other one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include "AnsiString.h"
#include "KRNSharedFunctions.h"

namespace {

bool IsTrailByte932(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Lengths of the characters of the text, in order.
std::vector<std::size_t> Characters(std::string_view text)
{
    std::vector<std::size_t> lengths;
    for (std::size_t pos = 0; pos < text.size();) {
        const bool pair = IsLeadByte932(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                          IsTrailByte932(static_cast<unsigned char>(text[pos + 1]));
        lengths.push_back(pair ? 2 : 1);
        pos += lengths.back();
    }
    return lengths;
}

bool IsBlankCharacter(std::string_view character)
{
    return character == "\x81\x40" ||
           (character.size() == 1 && static_cast<unsigned char>(character[0]) <= 0x20);
}

std::string Visible(std::string_view text)
{
    std::string out;
    for (const unsigned char b : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", b);
        out += hex;
    }
    return out;
}

[[noreturn]] void Fail(const char* what, std::string_view input, std::string_view got)
{
    std::fprintf(stderr, "%s\n  input:  %s\n  result: %s\n", what, Visible(input).c_str(), Visible(got).c_str());
    std::abort();
}

void CheckTrim(std::string_view input)
{
    const std::vector<std::size_t> lengths = Characters(input);
    std::vector<std::size_t> starts{0};
    for (const std::size_t length : lengths) starts.push_back(starts.back() + length);
    const auto character = [&](std::size_t i) { return input.substr(starts[i], lengths[i]); };

    std::size_t first = 0;
    std::size_t last = lengths.size();
    while (first < last && IsBlankCharacter(character(first))) ++first;
    while (last > first && IsBlankCharacter(character(last - 1))) --last;
    const std::string_view expected = input.substr(starts[first], starts[last] - starts[first]);

    const AnsiString trimmed = TrimFullWidth(input);
    if (trimmed != expected) Fail("TrimFullWidth is not the text between the blank characters", input, trimmed);
    if (TrimFullWidth(trimmed) != trimmed) Fail("TrimFullWidth is not idempotent", input, trimmed);
    if (IsBlankText(input) != trimmed.empty()) Fail("IsBlankText disagrees with TrimFullWidth", input, trimmed);
}

// The input made well-formed: a lead byte with no trail byte after it gets
// 0x40 as its trail byte.
std::string WellFormed(std::string_view input)
{
    std::string text;
    for (std::size_t pos = 0; pos < input.size(); ++pos) {
        text += input[pos];
        if (!IsLeadByte932(static_cast<unsigned char>(input[pos]))) continue;
        if (pos + 1 < input.size() && IsTrailByte932(static_cast<unsigned char>(input[pos + 1])))
            text += input[++pos];
        else
            text += '\x40';
    }
    return text;
}

void CheckEndings(std::string_view input)
{
    const std::string text = WellFormed(input);
    std::vector<bool> boundary(text.size() + 1, false);
    std::size_t pos = 0;
    for (const std::size_t length : Characters(text)) {
        boundary[pos] = true;
        pos += length;
    }
    boundary[pos] = true;
    for (std::size_t start = 0; start <= text.size(); ++start) {
        const std::string_view ending = std::string_view(text).substr(start);
        if (EndsWithText(ending, text) != boundary[start])
            Fail(boundary[start] ? "EndsWithText refuses an ending at a boundary"
                                 : "EndsWithText accepts an ending inside a character",
                 text, ending);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckTrim(input);
    CheckEndings(input);
    return 0;
}
