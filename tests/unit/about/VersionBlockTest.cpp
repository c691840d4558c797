// Reading one value from a module's version block, against resource-only
// modules whose blocks were written byte by byte (make_version_blocks.py) and
// against the built program itself.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include "AboutTestSupport.h"
#include "Exception.h"
#include "KRNGUICommonAboutForm.h"
#include "ProductFacts.h"

namespace {

// What the value holds before the read; a read that finds nothing keeps it.
constexpr char kBefore[] = "前の値";
constexpr char kReadFailed[] = "情報の取得に失敗しました";

AnsiString Read(const std::wstring& path, std::uint8_t key)
{
    AnsiString value = kBefore;
    T_KRNGUICommonAboutForm::GetVersionInfoValueFrom(path, key, value);
    return value;
}

std::wstring Module(const char* block)
{
    std::wstring name = L"about_";
    for (const char* c = block; *c; ++c) name += static_cast<wchar_t>(*c);
    return BesideTestProgram(name + L".dll");
}

struct ValueCase {
    const char* block;   // the crafted module; see make_version_blocks.py
    VersionInfoKey key;
    const char* expected;   // nullptr: the value stays as it was
};

std::string CaseName(const char* block, VersionInfoKey key)
{
    std::string name = std::string(block) + "_" + VersionInfoKeys.at(key);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.block << " " << VersionInfoKeys.at(c.key); }

class CraftedBlock : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CraftedBlock, GivesTheValueOrLeavesItAsItWas)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(Read(Module(c.block), c.key), c.expected ? c.expected : kBefore);
}

const ValueCase kValueCases[] = {
    // Only the first translation counts, even when only a later one has strings.
    {"later_translation_has_strings", vkProductName, nullptr},
    {"later_translation_has_strings", vkCompanyName, nullptr},
    // ... and when both have one, the first one's table wins; a key missing
    // there is not looked for in the other.
    {"first_translation_chosen", vkProductName, "English product name"},
    {"first_translation_chosen", vkCompanyName, nullptr},
    // Table 040904B0: blanks, TAB and line breaks at the ends go, inner ones stay.
    {"value_edges", vkComments, "中 身"},
    {"value_edges", vkProductName, "US Product\tName"},
    {"value_edges", vkLegalTrademarks, ""},
    // A full-width space is text, not a blank.
    {"value_edges", vkCompanyName, "　全角で囲む　"},
    // Only the terminating NUL: an empty value, not "nothing found".
    {"value_edges", vkFileDescription, ""},
    // The stored length runs past the NUL: the text ends at the NUL.
    {"value_edges", vkFileVersion, "2.5"},
    // The stored length bounds the text, also in the middle of it.
    {"value_edges", vkInternalName, "ABC"},
    {"value_edges", vkProductVersion, "全角"},
    // A length that leaves the NUL out.
    {"value_edges", vkLegalCopyright, "(C) Maker"},
    // A stored length of 0 counts as no value.
    {"value_edges", vkOriginalFilename, nullptr},
    {"value_edges", vkPrivateBuild, nullptr},
    // A well-formed block under another resource type is no version block.
    {"not_a_version_resource", vkProductName, nullptr},
    // No such file at all.
    {"no_such_module", vkProductName, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Values, CraftedBlock, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return CaseName(info.param.block, info.param.key); });

// Without a translation table the read fails with the run-time library's base error.
class BlockWithoutTranslation : public ::testing::TestWithParam<const char*> {};

TEST_P(BlockWithoutTranslation, RaisesReadErrorAndKeepsValue)
{
    AnsiString value = kBefore;
    try {
        T_KRNGUICommonAboutForm::GetVersionInfoValueFrom(Module(GetParam()), vkProductName, value);
        ADD_FAILURE() << "no error raised";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.ClassName(), "Exception");
        EXPECT_EQ(error.Message(), kReadFailed);
    }
    EXPECT_EQ(value, kBefore);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockWithoutTranslation,
                         ::testing::Values("no_var_file_info", "empty_translation"));

TEST(CraftedBlockEnd, LengthPastTheBlockStopsInsideTheReadBuffer)
{
    // The value has no NUL and claims 32767 characters; what lies after the
    // block in the read buffer is the version library's, so only the start
    // of the text is certain. What matters: the read stays in the buffer.
    const AnsiString value = Read(Module("value_past_block_end"), vkProductName);
    ASSERT_GE(value.size(), 4u);
    EXPECT_EQ(value.substr(0, 4), "末尾");
    EXPECT_LT(value.size(), 64u);
}

// The built program's own block.
class ProgramFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(gAboutOptions.nemusuzuPath.empty()) << "run with --nemusuzu=PATH-OF-Nemusuzu.exe";
    }
};

class ProgramBlock : public ProgramFile, public ::testing::WithParamInterface<std::pair<VersionInfoKey, const char*>> {};

TEST_P(ProgramBlock, HoldsTheProductValues)
{
    const auto& [key, expected] = GetParam();
    EXPECT_EQ(Read(gAboutOptions.nemusuzuPath, key), expected ? expected : kBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ProgramBlock,
    ::testing::Values(std::pair{vkProductName, "KIRNAVO ねむ鈴"}, std::pair{vkFileVersion, NEMUSUZU_FILE_VERSION},
                      std::pair{vkCompanyName, "株式会社キルナヴォ"}, std::pair{vkComments, "ログオフします"},
                      std::pair{vkFileDescription, "KIRNAVO ねむ鈴"}, std::pair{vkInternalName, "Nemusuzu"},
                      std::pair{vkOriginalFilename, "Nemusuzu.exe"}, std::pair{vkProductVersion, NEMUSUZU_FILE_VERSION},
                      std::pair{vkLegalTrademarks, ""}, std::pair{vkPrivateBuild, nullptr},
                      std::pair{vkSpecialBuild, nullptr}),
    [](const auto& info) { return std::string(VersionInfoKeys.at(info.param.first)); });

TEST_F(ProgramFile, CopyrightLineNamesTheMaker)
{
    const AnsiString copyright = Read(gAboutOptions.nemusuzuPath, vkLegalCopyright);
    EXPECT_NE(copyright, kBefore);
    EXPECT_NE(copyright.find("株式会社キルナヴォ"), AnsiString::npos) << copyright;
}

} // namespace
