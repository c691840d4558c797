// The About box component: its defaults, the copies its setters make, and
// what Execute hands to the dialog, seen from inside the dialog's modal loop.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "AboutTestSupport.h"
#include "Application.h"
#include "Button.h"
#include "Graphics.h"
#include "Image.h"
#include "KAboutForm.h"
#include "KRNGUICommonAboutForm.h"
#include "Memo.h"
#include "Strings.h"
#include "UiTestSupport.h"

namespace {

bool EndsWith(const AnsiString& text, const char* tail)
{
    // The length is checked first: for a shorter text the unsigned subtraction would wrap round
    // and compare would throw std::out_of_range.
    const AnsiString t = tail;
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

std::unique_ptr<TIcon> IconCopy()
{
    auto icon = std::make_unique<TIcon>();
    icon->CopyFrom(LoadIconW(nullptr, IDI_APPLICATION));
    return icon;
}

std::vector<AnsiString> MemoLines(const TMemo& memo)
{
    std::vector<AnsiString> lines;
    // Includes the empty line after the final line break, so an appendix of A and B gives three
    // entries.
    for (int i = 0; i < memo.LineCount(); ++i) lines.push_back(memo.Line(i));
    return lines;
}

// Everything a test wants to know about the dialog while it is shown.
struct Seen {
    // Good for use only until the next PumpMessages, which destroys the released dialog;
    // afterwards the pointer may be compared but not followed. The same goes for `graphic`.
    const T_KRNGUICommonAboutForm* dialog = nullptr;
    HWND handle = nullptr;
    AnsiString caption;
    std::vector<AnsiString> labels;
    std::vector<AnsiString> memoLines;
    AboutLayout layout;
    bool registrationEnabled = false;
    const TGraphic* graphic = nullptr;
};

class KAboutFormTest : public ::testing::Test {
protected:
    void SetUp() override { about = new TKAboutForm(Application); }
    void TearDown() override
    {
        delete about;
        // A dialog that Execute has released is destroyed only by a message loop, so the pump
        // keeps it from living on into the next test.
        PumpMessages();
    }

    // Runs Execute and returns what the dialog showed.
    Seen Execute()
    {
        Seen seen;
        // The lambda fills `seen` by reference during the modal loop, so the probe must exist
        // before Execute blocks. If no dialog appears, `seen` keeps its defaults; that is why
        // tests assert that `dialog` is not null before they follow it.
        WhileShown inspect([&](T_KRNGUICommonAboutForm& dialog) {
            seen.dialog = &dialog;
            seen.handle = dialog.Handle();
            seen.caption = WindowText(dialog.Handle());
            seen.labels = LabelTexts(dialog);
            seen.memoLines = MemoLines(*dialog.memAppendix);
            seen.layout = LayoutOf(dialog);
            seen.registrationEnabled = dialog.btnJumpToUserRegSite->Enabled();
            seen.graphic = dialog.imgAppIcon->Picture()->Graphic();
        });
        about->Execute();
        EXPECT_TRUE(inspect.Ran()) << "no about dialog was shown";
        return seen;
    }

    TKAboutForm* about = nullptr;
};

TEST_F(KAboutFormTest, DefaultsAfterCreate)
{
    EXPECT_TRUE(about->EnableRegSite());
    EXPECT_FALSE(about->UseVersionInfoFromFile());
    // rfind with start 0 can match only at the beginning, so it is a test for the prefix.
    for (const AnsiString& url : {about->RegisterURL(), about->InquiryURL()})
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_TRUE(EndsWith(about->RegisterURL(), "/service/register/index.cgi")) << about->RegisterURL();
    EXPECT_TRUE(EndsWith(about->InquiryURL(), "/inquiry/index.html")) << about->InquiryURL();
    // The same host for both pages.
    const AnsiString reg = about->RegisterURL(), inq = about->InquiryURL();
    EXPECT_EQ(reg.substr(0, reg.find('/', 8)), inq.substr(0, inq.find('/', 8)));
    ASSERT_NE(about->Appendix(), nullptr);
    EXPECT_EQ(about->Appendix()->Count(), 0);
    ASSERT_NE(about->Picture(), nullptr);
    EXPECT_EQ(about->Picture()->Graphic(), nullptr);
    for (const AnsiString& text : {about->ProductName(), about->ProductVersion(), about->CompanyName(), about->Copyright()})
        EXPECT_EQ(text, "");
}

TEST_F(KAboutFormTest, FreeingTakesItOutOfItsOwnersList)
{
    // A second component, so that the test also shows that freeing one leaves the other in the
    // list.
    auto* other = new TKAboutForm(Application);
    EXPECT_TRUE(OwnedByApplication(other));
    delete other;
    EXPECT_FALSE(OwnedByApplication(other));
    EXPECT_TRUE(OwnedByApplication(about));
}

TEST_F(KAboutFormTest, PictureIsACopyOfTheCallers)
{
    auto callers = std::make_unique<TPicture>();
    callers->SetGraphic(IconCopy());
    TPicture* owned = about->Picture();
    about->SetPicture(callers.get());
    EXPECT_EQ(about->Picture(), owned) << "the owned picture object stays";
    const auto* copy = dynamic_cast<const TIcon*>(about->Picture()->Graphic());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, callers->Graphic());
    const HICON copyHandle = copy->Handle();
    // Two TIcon objects could still share one icon handle, so the handles are compared as well.
    EXPECT_NE(copyHandle, static_cast<const TIcon*>(callers->Graphic())->Handle());

    // Changing and then freeing the caller's picture leaves the copy alone.
    callers->SetGraphic(std::make_unique<TIcon>());
    callers.reset();
    ASSERT_EQ(about->Picture()->Graphic(), copy);
    EXPECT_EQ(copy->Handle(), copyHandle);
    // The number in copyHandle would stay equal even after the icon's end; asking Windows for its
    // bitmaps proves that it is alive.
    EXPECT_TRUE(IconBitmapsOf(copyHandle)) << "the copy's icon was destroyed";
}

TEST_F(KAboutFormTest, PictureWithoutGraphicOrNoneLeavesNone)
{
    TPicture callers;
    callers.SetGraphic(IconCopy());
    about->SetPicture(&callers);
    const TPicture empty;
    about->SetPicture(&empty);
    EXPECT_EQ(about->Picture()->Graphic(), nullptr);
    // Set again, or the null case would find the picture already empty and pass without clearing
    // anything.
    about->SetPicture(&callers);
    about->SetPicture(nullptr);
    EXPECT_EQ(about->Picture()->Graphic(), nullptr);
}

TEST_F(KAboutFormTest, AppendixIsACopyOfTheCallersLines)
{
    TObject tagA, tagB;
    TStringList callers;
    callers.AddObject("A", &tagA);
    callers.AddObject("B", &tagB);
    // A line from before the call: the count of 2 further down proves that SetAppendix replaces
    // the lines instead of adding to them.
    about->Appendix()->Add("old");
    TStrings* owned = about->Appendix();
    about->SetAppendix(&callers);
    EXPECT_EQ(about->Appendix(), owned) << "the owned list object stays";
    callers.Add("C");
    callers.Clear();
    ASSERT_EQ(about->Appendix()->Count(), 2);
    EXPECT_EQ(about->Appendix()->Strings(0), "A");
    // The text is copied, but the object beside it is the caller's own pointer.
    EXPECT_EQ(about->Appendix()->Objects(0), &tagA);
    EXPECT_EQ(about->Appendix()->Strings(1), "B");
    EXPECT_EQ(about->Appendix()->Objects(1), &tagB);
}

TEST_F(KAboutFormTest, NoListForAppendixIsRefusedAndKeepsLines)
{
    about->Appendix()->Add("kept");
    // The refusal must come before the old lines are cleared, or "kept" would be gone.
    EXPECT_THROW(about->SetAppendix(nullptr), EConvertError);
    ASSERT_EQ(about->Appendix()->Count(), 1);
    EXPECT_EQ(about->Appendix()->Strings(0), "kept");
}

// --- Execute --------------------------------------------------------------

TEST_F(KAboutFormTest, ExecuteRightAfterCreate)
{
    const Seen seen = Execute();
    // The product name is empty, so the caption begins with the space that follows it; the empty
    // labels show that Execute passes empty texts over the dialog's placeholders.
    EXPECT_EQ(seen.caption, " のバージョン情報");
    EXPECT_EQ(seen.labels, (std::vector<AnsiString>{"", "", "", ""}));
    EXPECT_EQ(seen.graphic, nullptr);
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(seen.layout, ExpectedLayout(*seen.dialog, false, false));
    // The default address and the default flag together switch the button on.
    EXPECT_TRUE(seen.registrationEnabled);
}

TEST_F(KAboutFormTest, ExecuteWithFlagClearPassesEverySetting)
{
    TPicture picture;
    picture.SetGraphic(IconCopy());
    about->SetPicture(&picture);
    about->SetProductName("製品");
    about->SetProductVersion("3.1");
    about->SetCompanyName("会社");
    about->SetCopyright("(C) 会社");
    about->Appendix()->Add("A");
    about->Appendix()->Add("  B");
    // Passed after the address: the button stays off.
    about->SetEnableRegSite(false);

    const Seen seen = Execute();
    EXPECT_EQ(seen.caption, "製品 のバージョン情報");
    EXPECT_EQ(seen.labels, (std::vector<AnsiString>{"製品", "3.1", "会社", "(C) 会社"}));
    // The indent of B survives because only blanks at the outer ends go; the empty last entry
    // comes from the closing line break.
    EXPECT_EQ(seen.memoLines, (std::vector<AnsiString>{"A", "  B", ""}));
    ASSERT_NE(seen.graphic, nullptr);
    EXPECT_NE(seen.graphic, about->Picture()->Graphic()) << "the dialog gets a copy";
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(seen.layout, ExpectedLayout(*seen.dialog, true, true));
    EXPECT_FALSE(seen.registrationEnabled);
}

TEST_F(KAboutFormTest, ExecuteWithFlagSetIgnoresTextsAndPicture)
{
    TPicture picture;
    picture.SetGraphic(std::make_unique<TIcon>());   // an empty icon
    about->SetPicture(&picture);
    about->SetProductName("無視される製品");
    about->SetProductVersion("0.1");
    // With the flag set the texts come from the program's version information, so the ones set
    // above must not show.
    about->SetUseVersionInfoFromFile(true);

    const Seen seen = Execute();
    EXPECT_EQ(seen.caption, "KIRNAVO ねむ鈴 のバージョン情報");
    EXPECT_EQ(seen.labels, (std::vector<AnsiString>{"KIRNAVO ねむ鈴", "1.0.0.0", "株式会社キルナヴォ",
                                                    "Copyright (C) 2026 株式会社キルナヴォ"}));
    ASSERT_NE(seen.graphic, nullptr);
    EXPECT_FALSE(seen.graphic->Empty()) << "the application's icon, not the caller's empty one";
}

TEST_F(KAboutFormTest, DialogIsReleasedAndEachExecuteShowsANewOne)
{
    about->Appendix()->Add("A");
    about->Appendix()->Add("B");
    about->SetProductName("一回目");
    const Seen first = Execute();
    EXPECT_EQ(first.memoLines, (std::vector<AnsiString>{"A", "B", ""}));
    EXPECT_EQ(first.caption, "一回目 のバージョン情報");
    // Released, not destroyed: that waits for the next message loop.
    ASSERT_TRUE(IsWindow(first.handle));
    EXPECT_TRUE(OwnedByApplication(first.dialog));
    PumpMessages();
    EXPECT_FALSE(IsWindow(first.handle));
    EXPECT_FALSE(OwnedByApplication(first.dialog));

    // The component is used again with other lines, so a dialog kept from the first run would show
    // A and B as well.
    about->Appendix()->Clear();
    about->Appendix()->Add("C");
    about->SetProductName("二回目");
    const Seen second = Execute();
    EXPECT_EQ(second.memoLines, (std::vector<AnsiString>{"C", ""}));
    EXPECT_EQ(second.caption, "二回目 のバージョン情報");
    EXPECT_EQ(about->Appendix()->Count(), 1) << "Execute leaves the component as it was";
    PumpMessages();
    EXPECT_FALSE(IsWindow(second.handle));
}

} // namespace
