#include <gtest/gtest.h>
#include "CommandLine.h"

namespace {

struct PieceCase {
    const char* commandLine;
    int index;
    const char* expected;
};

class CommandLinePieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(CommandLinePieceTest, Splits)
{
    const PieceCase& c = GetParam();
    EXPECT_EQ(CommandLinePiece(c.commandLine, c.index), c.expected) << "command line: " << c.commandLine;
}

INSTANTIATE_TEST_SUITE_P(Pieces, CommandLinePieceTest, ::testing::Values(
    PieceCase{"prog.exe", 1, ""},
    PieceCase{"prog.exe /f", 1, "/f"},
    PieceCase{"\"C:\\Program Files\\prog.exe\" /f", 0, "C:\\Program Files\\prog.exe"},
    PieceCase{"\"C:\\Program Files\\prog.exe\" /f", 1, "/f"},
    PieceCase{"prog.exe \"/f\"", 1, "/f"},
    PieceCase{"prog.exe /\"F\"", 1, "/F"},
    PieceCase{"prog.exe \"\" /f", 1, "/f"},
    PieceCase{"prog.exe \"\"\"\" /f", 1, "/f"},
    PieceCase{"prog.exe \t  -F  x", 1, "-F"},
    PieceCase{"prog.exe x /f", 1, "x"},
    PieceCase{"prog.exe x /f", 2, "/f"},
    PieceCase{"prog.exe \"/f \"", 1, "/f "},
    PieceCase{"prog.exe \"a b", 1, "a b"},
    PieceCase{"prog.exe a\"b c\"d e", 1, "ab cd"},
    PieceCase{"prog.exe a\x01" "b", 1, "a"},
    // A trail byte 0x22 ('"') or 0x20 never occurs in code page 932, but a
    // trail byte equal to a lead byte must not start a new character.
    PieceCase{"prog.exe \x83\x81\x40", 1, "\x83\x81\x40"},
    PieceCase{"prog.exe \x82\x60", 1, "\x82\x60"}));

} // namespace
