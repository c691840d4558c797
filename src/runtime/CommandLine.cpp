/*
 * Finds a piece by walking the line from its start, skipping a gap and reading a piece in turn,
 * both moving one shared position; earlier pieces are read and dropped to find where the next
 * begins.
 */
#include "CommandLine.h"

namespace {

bool IsSeparator(unsigned char c) { return c >= 1 && c <= 32; }

// Reads the piece that begins at `pos` (no separator there); leaves `pos` after it.
AnsiString ReadPiece(std::string_view s, std::size_t& pos)
{
    AnsiString piece;
    bool quoted = false;
    while (pos < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c == 0) break;
        if (c == '"') {
            // Quotes may open mid-piece: "a b"c reads as the one piece a bc.
            quoted = !quoted;
            ++pos;
            continue;
        }
        if (!quoted && IsSeparator(c)) break;
        // A lead byte right before a NUL or the end goes in alone, so the NUL still ends the line.
        if (IsLeadByte932(c) && pos + 1 < s.size() && s[pos + 1] != '\0') {
            piece.append(s.substr(pos, 2));
            pos += 2;
            continue;
        }
        piece.push_back(static_cast<char>(c));
        ++pos;
    }
    return piece;
}

// Skips separators and empty quote pairs where a piece would begin.
void SkipGaps(std::string_view s, std::size_t& pos)
{
    for (;;) {
        while (pos < s.size() && IsSeparator(static_cast<unsigned char>(s[pos]))) ++pos;
        // Such a pair is no piece: in a "" b, piece 1 is b.
        if (pos + 1 < s.size() && s[pos] == '"' && s[pos + 1] == '"') {
            pos += 2;
            continue;
        }
        return;
    }
}

} // namespace

AnsiString CommandLinePiece(std::string_view commandLine, int index)
{
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        SkipGaps(commandLine, pos);
        if (pos >= commandLine.size() || commandLine[pos] == '\0') return {};
        AnsiString piece = ReadPiece(commandLine, pos);
        if (i == index) return piece;
    }
}
