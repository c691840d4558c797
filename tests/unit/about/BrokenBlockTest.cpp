// Run by test programs whose own version block cannot be used: one without a
// translation table (BrokenBlock.rc), and copies of a sound one whose
// resource entry was damaged (damage_version_entry.py). The dialog's first
// read fails inside its show handler, always with the same Japanese text.
#include <gtest/gtest.h>
#include <vector>
#include "AboutTestSupport.h"
#include "Application.h"
#include "Button.h"
#include "Exception.h"
#include "Image.h"
#include "KAboutForm.h"
#include "KRNGUICommonAboutForm.h"
#include "UiTestSupport.h"

namespace {

constexpr char kReadFailed[] = "情報の取得に失敗しました";

TEST(BrokenBlock, ReadRaisesTheBaseError)
{
    T_KRNGUICommonAboutForm form(nullptr);
    AnsiString value = "前の値";
    try {
        form.GetVersionInfoValue(vkProductName, value);
        ADD_FAILURE() << "no error raised";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.ClassName(), "Exception");
        EXPECT_EQ(error.Message(), kReadFailed);
    }
    EXPECT_EQ(value, "前の値");
}

TEST(BrokenBlock, ShowHandlerErrorIsReportedAndPlaceholdersShow)
{
    auto* form = new T_KRNGUICommonAboutForm(Application);
    form->SetUseVersionInfoFromFile(true);
    form->SetProductName("使われない");
    ErrorReports reports;
    AnsiString caption;
    std::vector<AnsiString> labels;
    WhileFormShown inspect(*form, [&] {
        caption = WindowText(form->Handle());
        labels = LabelTexts(*form);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    ASSERT_TRUE(inspect.Ran()) << "the dialog must show anyway";
    EXPECT_EQ(reports.messages, std::vector<AnsiString>{kReadFailed});
    EXPECT_EQ(reports.classNames, std::vector<std::string>{"Exception"});
    // The error box adds the full stop.
    EXPECT_EQ(TApplication::ErrorBoxText(kReadFailed), AnsiString(kReadFailed) + ".");
    EXPECT_EQ(caption, "ProgramName のバージョン情報");
    EXPECT_EQ(labels, (std::vector<AnsiString>{"lblProductName", "lblProductVersion", "lblCompanyName", "lblCopyright"}));
    // Nothing of either show handler after the failed read ran: no icon, yet
    // the image and the memo keep their places, and the height stays.
    EXPECT_EQ(form->imgAppIcon->Picture()->Graphic(), nullptr);
    EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, true, true));
    // Left as created: the base handler would have switched it off (no address).
    EXPECT_TRUE(form->btnJumpToUserRegSite->Enabled());
    delete form;
}

TEST(BrokenBlock, ExecuteGoesOnAfterTheReport)
{
    TKAboutForm about(Application);
    about.SetUseVersionInfoFromFile(true);
    ErrorReports reports;
    bool shown = false;
    WhileShown inspect([&](T_KRNGUICommonAboutForm&) { shown = true; });
    EXPECT_NO_THROW(about.Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(reports.messages, std::vector<AnsiString>{kReadFailed});
    PumpMessages();
}

} // namespace
