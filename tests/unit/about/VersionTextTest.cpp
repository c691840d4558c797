// The pure steps of reading a version value: the path of the value in the
// block and the text made of the bytes Windows returns.
#include <gtest/gtest.h>
#include <cstdint>
#include <ostream>
#include <string>
#include "VersionText.h"

namespace {

// The sub-block path of the first translation entry ...
struct PathCase {
    std::uint32_t translation;
    const char* key;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << std::hex << c.translation << std::dec << " " << c.key; }

class StringFileInfoPathFormat : public ::testing::TestWithParam<PathCase> {};

TEST_P(StringFileInfoPathFormat, LanguageThenCodePageInFourUpperCaseDigits)
{
    EXPECT_EQ(StringFileInfoPath(GetParam().translation, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, StringFileInfoPathFormat,
    ::testing::Values(PathCase{0x03A40411, "ProductName", "\\StringFileInfo\\041103A4\\ProductName"},
                      PathCase{0x04B00409, "Comments", "\\StringFileInfo\\040904B0\\Comments"},
                      PathCase{0x00000000, "FileVersion", "\\StringFileInfo\\00000000\\FileVersion"},
                      PathCase{0xFFFFABCD, "SpecialBuild", "\\StringFileInfo\\ABCDFFFF\\SpecialBuild"},
                      PathCase{0x0001000A, "X", "\\StringFileInfo\\000A0001\\X"}));

// ... and the text made of the returned bytes.
struct TextCase {
    std::string bytes;
    std::size_t reported;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.bytes) << " reported " << c.reported;
}

class VersionValueTextOf : public ::testing::TestWithParam<TextCase> {};

TEST_P(VersionValueTextOf, BoundedByLengthAndNulThenTrimmed)
{
    EXPECT_EQ(VersionValueText(GetParam().bytes.data(), GetParam().reported), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionValueTextOf,
    ::testing::Values(TextCase{std::string("1.0\0junk", 8), 8, "1.0"}, TextCase{"ABCDEF", 3, "ABC"},
                      TextCase{std::string("\0ABC", 4), 4, ""}, TextCase{"", 0, ""},
                      TextCase{" \t\r\n a b \r\n\t", 12, "a b"}, TextCase{"\x81\x40x\x81\x40", 5, "\x81\x40x\x81\x40"},
                      TextCase{"    ", 4, ""},
                      // The length may count a NUL the text stops before.
                      TextCase{std::string("ab\0", 3), 3, "ab"},
                      // Trimming never cuts a double-byte character: its second byte is above 32.
                      TextCase{"全角 ", 5, "全角"}));

} // namespace
