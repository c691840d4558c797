// The version-information dialog's show handler, in a test program whose own
// version block (AboutTests.rc) says: product "KIRNAVO ねむ鈴", file version
// "1.0.0.0", product version "9.9.9.9", company "株式会社キルナヴォ", a
// copyright line with blanks around it, no PrivateBuild.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "AboutTestSupport.h"
#include "Application.h"
#include "Graphics.h"
#include "Image.h"
#include "KRNGUICommonAboutForm.h"
#include "UiTestSupport.h"

namespace {

constexpr char kProduct[] = "KIRNAVO ねむ鈴";
// Written without the blanks that surround it in the block, since reading trims the value.
constexpr char kCopyright[] = "Copyright (C) 2026 株式会社キルナヴォ";

// Gives each test a new form that has not been shown, and a picture with a real icon that the test
// may hand to it.
class VersionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new T_KRNGUICommonAboutForm(Application);
        auto icon = std::make_unique<TIcon>();
        icon->CopyFrom(LoadIconW(nullptr, IDI_APPLICATION));
        callersPicture.SetGraphic(std::move(icon));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so the form is deleted on that path too.
        delete form;
        // Comes after the delete, so that messages still in the queue are handled here and not
        // during the next test.
        PumpMessages();
    }
    // These texts all differ from those in the program's version block, so a label shows which
    // source it was filled from.
    void StoreTexts()
    {
        form->SetProductName("呼び出し側の製品");
        form->SetProductVersion("2.0");
        form->SetCompanyName("呼び出し側の会社");
        form->SetCopyright("(C) 呼び出し側");
    }

    T_KRNGUICommonAboutForm* form = nullptr;
    // Lives until the fixture itself is destroyed, after TearDown has deleted the form.
    TPicture callersPicture;
};

TEST_F(VersionFormTest, FlagClearShowsStoredTextsAndLeavesPicture)
{
    StoreTexts();
    form->imgAppIcon->SetPicture(&callersPicture);
    // Taken from the form's image after SetPicture, so the later comparison fails if showing the
    // form swaps the graphic, even for an equal one.
    const TGraphic* before = form->imgAppIcon->Picture()->Graphic();
    ShowAndClose(*form);
    EXPECT_EQ(WindowText(form->Handle()), "呼び出し側の製品 のバージョン情報");
    EXPECT_EQ(LabelTexts(*form), (std::vector<AnsiString>{"呼び出し側の製品", "2.0", "呼び出し側の会社", "(C) 呼び出し側"}));
    EXPECT_EQ(form->imgAppIcon->Picture()->Graphic(), before);
    // The base handler ran last: no appendix, so the memo went.
    EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, false, true));
}

TEST_F(VersionFormTest, FlagClearWithNothingStoredGivesEmptyLines)
{
    ShowAndClose(*form);
    EXPECT_EQ(WindowText(form->Handle()), " のバージョン情報");
    EXPECT_EQ(LabelTexts(*form), (std::vector<AnsiString>{"", "", "", ""}));
    // The last argument is false because no picture was set and the flag is clear, so there is no
    // icon to make room for.
    EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, false, false));
}

TEST_F(VersionFormTest, FlagSetReadsOwnBlockAndShowsApplicationIcon)
{
    // Stored although the flag is set: the block's values must win over all four texts.
    StoreTexts();
    form->imgAppIcon->SetPicture(&callersPicture);
    form->SetUseVersionInfoFromFile(true);
    // Added once, before the loop: the second showing must still have the appendix.
    form->AddAppendixText("appendix");
    // Each showing reads the block anew and gives the same dialog.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        ShowAndClose(*form);
        EXPECT_EQ(WindowText(form->Handle()), AnsiString(kProduct) + " のバージョン情報");
        // The version line is the file version, not the product version.
        EXPECT_EQ(LabelTexts(*form), (std::vector<AnsiString>{kProduct, "1.0.0.0", "株式会社キルナヴォ", kCopyright}));
        const auto* icon = dynamic_cast<const TIcon*>(form->imgAppIcon->Picture()->Graphic());
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->Empty());
        EXPECT_NE(icon->Handle(), static_cast<const TIcon*>(callersPicture.Graphic())->Handle());
        EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, true, true));
    }
}

TEST_F(VersionFormTest, FlagSetWithoutCallersPictureStillShowsIcon)
{
    // No SetPicture call here, so the icon can only come from the showing itself.
    form->SetUseVersionInfoFromFile(true);
    ShowAndClose(*form);
    ASSERT_NE(form->imgAppIcon->Picture()->Graphic(), nullptr);
    EXPECT_FALSE(form->imgAppIcon->Picture()->Graphic()->Empty());
    EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, false, true));
}

// The form is never shown here. The caption and labels still carry their initial texts, because
// the setters only store and the show handler is what applies the stored values.
TEST_F(VersionFormTest, SettersAloneChangeNothingVisible)
{
    StoreTexts();
    form->SetUseVersionInfoFromFile(true);
    EXPECT_EQ(WindowText(form->Handle()), "ProgramName のバージョン情報");
    EXPECT_EQ(LabelTexts(*form),
              (std::vector<AnsiString>{"lblProductName", "lblProductVersion", "lblCompanyName", "lblCopyright"}));
}

TEST_F(VersionFormTest, ReadsTheRunningProgramsBlock)
{
    AnsiString value = "前の値";
    form->GetVersionInfoValue(vkProductName, value);
    EXPECT_EQ(value, kProduct);
    // Product and file version differ in the block, so mixing up the two keys would show.
    form->GetVersionInfoValue(vkProductVersion, value);
    EXPECT_EQ(value, "9.9.9.9");
    form->GetVersionInfoValue(vkLegalCopyright, value);
    EXPECT_EQ(value, kCopyright);
    // No PrivateBuild in the block: the value stays.
    form->GetVersionInfoValue(vkPrivateBuild, value);
    // The value still holds the text of the read before, so clearing it would show as well as
    // filling it.
    EXPECT_EQ(value, kCopyright);
}

} // namespace
