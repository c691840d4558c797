// Run by a test program without a version block (NoBlock.rc).
#include <gtest/gtest.h>
#include <vector>
#include "AboutTestSupport.h"
#include "Application.h"
#include "Image.h"
#include "KRNGUICommonAboutForm.h"
#include "UiTestSupport.h"

namespace {

TEST(NoBlock, ReadLeavesValueWithoutError)
{
    T_KRNGUICommonAboutForm form(nullptr);
    // The text is not empty, so a read that cleared the value instead of leaving it alone would
    // fail the comparison.
    AnsiString value = "前の値";
    EXPECT_NO_THROW(form.GetVersionInfoValue(vkProductName, value));
    EXPECT_EQ(value, "前の値");
}

TEST(NoBlock, FlagSetGivesEmptyLinesAndTheIcon)
{
    T_KRNGUICommonAboutForm form(Application);
    form.SetUseVersionInfoFromFile(true);
    // With the flag set, a stored name is no fallback: the caption and the first line stay empty.
    form.SetProductName("使われない");
    ShowAndClose(form);
    EXPECT_EQ(WindowText(form.Handle()), " のバージョン情報");
    EXPECT_EQ(LabelTexts(form), (std::vector<AnsiString>{"", "", "", ""}));
    // The icon does not depend on the version block, so it appears even here.
    ASSERT_NE(form.imgAppIcon->Picture()->Graphic(), nullptr);
    EXPECT_FALSE(form.imgAppIcon->Picture()->Graphic()->Empty());
    EXPECT_EQ(LayoutOf(form), ExpectedLayout(form, false, true));
}

} // namespace
