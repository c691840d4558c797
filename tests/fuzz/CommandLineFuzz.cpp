// Fuzzes CommandLinePiece with arbitrary bytes.
//
// The splitter reads the line character by character: a code page 932
// lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it are one
// character, whatever that byte is, unless it is a NUL or there is none.
// A NUL ends the line. A '"' character opens or closes a quoted stretch
// and is never part of a piece. A separator is a single-byte character
// 0x01-0x20 outside a quoted stretch.
//
// The pieces must then be exactly the non-empty stretches between
// separators, without their quotes. In particular no piece holds an
// unquoted separator, a NUL or a quote character, and beyond the last
// piece (and at negative numbers) there is nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include "CommandLine.h"

namespace {

bool IsSeparator(unsigned char c) { return c >= 1 && c <= 0x20; }

std::vector<std::string> ExpectedPieces(std::string_view line)
{
    std::vector<std::string> pieces;
    std::string current;
    bool quoted = false;
    const auto endStretch = [&] {
        if (!current.empty()) pieces.push_back(current);
        current.clear();
    };
    for (std::size_t pos = 0; pos < line.size() && line[pos] != '\0';) {
        const auto c = static_cast<unsigned char>(line[pos]);
        std::size_t length = 1;
        if (IsLeadByte932(c) && pos + 1 < line.size() && line[pos + 1] != '\0') length = 2;
        if (length == 1 && c == '"') quoted = !quoted;
        else if (length == 1 && !quoted && IsSeparator(c)) endStretch();
        else current.append(line.substr(pos, length));
        pos += length;
    }
    endStretch();
    return pieces;
}

// Whether a piece holds, at one of its own character boundaries, a NUL, a
// quote or (when the line had no quote at all) a separator. Pieces are made
// of whole characters of the line, so their own boundaries are the line's.
bool HoldsForbiddenCharacter(std::string_view piece, bool lineHasQuotes)
{
    for (std::size_t pos = 0; pos < piece.size();) {
        const auto c = static_cast<unsigned char>(piece[pos]);
        if (IsLeadByte932(c) && pos + 1 < piece.size() && piece[pos + 1] != '\0') {
            pos += 2;
            continue;
        }
        if (c == '\0' || c == '"' || (!lineHasQuotes && IsSeparator(c))) return true;
        ++pos;
    }
    return false;
}

[[noreturn]] void Fail(const char* what, int index, const std::string& got, const std::string& expected)
{
    std::fprintf(stderr, "piece %d: %s: got \"%s\", expected \"%s\"\n", index, what, got.c_str(), expected.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = ExpectedPieces(line);
    const bool hasQuotes = line.find('"') != std::string::npos;
    const int count = static_cast<int>(expected.size());
    for (int index = -1; index <= count + 1; ++index) {
        const bool exists = index >= 0 && index < count;
        const std::string want = exists ? expected[static_cast<std::size_t>(index)] : std::string();
        const AnsiString got = CommandLinePiece(line, index);
        if (HoldsForbiddenCharacter(got, hasQuotes)) Fail("forbidden character", index, got, want);
        if (got != want) Fail("differs", index, got, want);
    }
    return 0;
}
