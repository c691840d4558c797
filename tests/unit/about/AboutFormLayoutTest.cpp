// The about form's show handler: what it trims from the layout, the
// registration button, the appendix memo. Geometry is compared in the form's
// own scaled pixels, so the same expectations hold at any resolution.
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "AboutTestSupport.h"
#include "Application.h"
#include "Button.h"
#include "Graphics.h"
#include "Image.h"
#include "Label.h"
#include "KRNBaseCommonAboutForm.h"
#include "Memo.h"
#include "UiTestSupport.h"

namespace {

class AboutFormTest : public ::testing::Test {
protected:
    void SetUp() override { form = new T_KRNBaseCommonAboutForm(Application); }
    void TearDown() override
    {
        // Deleting comes first, so that the pump then handles whatever the form's life and end
        // left in the thread's queue; a leftover message could otherwise reach the modal loop of
        // the next test.
        delete form;
        PumpMessages();
    }

    void GiveIcon()
    {
        // LoadIconW hands out a shared system icon, which must not be destroyed, so the graphic is
        // filled by CopyFrom; SetGraphic then takes the object over through the unique_ptr.
        auto icon = std::make_unique<TIcon>();
        icon->CopyFrom(LoadIconW(nullptr, IDI_APPLICATION));
        form->imgAppIcon->Picture()->SetGraphic(std::move(icon));
    }

    T_KRNBaseCommonAboutForm* form = nullptr;
};

TEST(AboutTestEnvironment, RunsAtTheRequestedResolution)
{
    TForm probe(nullptr);
    RecordProperty("PixelsPerInch", probe.PixelsPerInch());
    // Zero means that no resolution was asked for: the property is still recorded, but nothing is
    // compared.
    if (gAboutOptions.expectedDpi) {
        EXPECT_EQ(probe.PixelsPerInch(), gAboutOptions.expectedDpi);
    }
}

// --- appendix ---------------------------------------------------------------

struct AppendixCase {
    const char* name;
    std::vector<const char*> texts;   // one AddAppendixText each
    const char* memoText;              // nullptr: the memo is hidden
    std::vector<const char*> lines;    // the memo's lines, as the control shows them
};

void PrintTo(const AppendixCase& c, std::ostream* out) { *out << c.name; }

class AppendixLayout : public AboutFormTest, public ::testing::WithParamInterface<AppendixCase> {};

TEST_P(AppendixLayout, MemoAndHeightAfterEachShowing)
{
    const AppendixCase& c = GetParam();
    for (const char* text : c.texts) form->AddAppendixText(text);
    const bool shown = c.memoText != nullptr;
    // A second showing must give the same layout.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        EXPECT_EQ(ShowAndClose(*form), mrCancel);
        EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, shown, false));
    }
    if (!shown) return;
    EXPECT_EQ(form->memAppendix->Text(), c.memoText);
    // The contents end with a line break: one empty line after the last.
    ASSERT_EQ(form->memAppendix->LineCount(), static_cast<int>(c.lines.size()) + 1);
    // The assertion above ends the test on a wrong count, so the loop reads no line that is not
    // there: "A\r\nB" gives A, B and the empty last line, 2 + 1 = 3.
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(form->memAppendix->Line(static_cast<int>(i)), c.lines[i]) << "line " << i;
}

// Blanks are trimmed per text, and a line break is added after each: {"", "X"} becomes
// "\r\nX\r\n", where trimming the joined text would have lost the first break. The memo hides when
// nothing but blanks was given, as with two blank texts. The full-width space does not count as a
// blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendixLayout,
    ::testing::Values(AppendixCase{"None", {}, nullptr, {}},
                      AppendixCase{"BlanksOnly", {" \t\r\n  \r\n"}, nullptr, {}},
                      AppendixCase{"TwoBlankTexts", {"  ", "\r\n"}, nullptr, {}},
                      AppendixCase{"LineBreakInside", {"A\r\nB"}, "A\r\nB\r\n", {"A", "B"}},
                      AppendixCase{"TwoTextsInOrder", {"first", "second"}, "first\r\nsecond\r\n", {"first", "second"}},
                      AppendixCase{"OuterBlanksGoInnerIndentStays", {"\r\n  \tA\r\n  B\t \r\n"}, "A\r\n  B\r\n",
                                   {"A", "  B"}},
                      AppendixCase{"FullWidthSpaceAtEndsStays", {"　全角　"}, "　全角　\r\n", {"　全角　"}},
                      AppendixCase{"BlankTextAddsBareLineBreak", {"", "X"}, "\r\nX\r\n", {"", "X"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutFormTest, ShortenedDialogIsCentredWithItsNewHeight)
{
    // With no appendix the client shrinks, at 96 DPI from 224 to 107 pixels. Centring with the old
    // height would put the top (224 - 107) / 2 = 58 pixels too high, far beyond the tolerance of
    // 1, which absorbs the rounding of the halves.
    ShowAndClose(*form);
    const RECT r = form->BoundsRect();
    const int screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_NEAR(r.top - screenTop, (screenHeight - (r.bottom - r.top)) / 2, 1);
}

// --- picture ----------------------------------------------------------------

enum class Picture { None, Icon, EmptyIcon };

const char* NameOf(Picture picture)
{
    return picture == Picture::None ? "None" : picture == Picture::Icon ? "Icon" : "EmptyIcon";
}
void PrintTo(Picture picture, std::ostream* out) { *out << NameOf(picture); }

class PictureLayout : public AboutFormTest, public ::testing::WithParamInterface<Picture> {};

TEST_P(PictureLayout, ImageAndLabelsAfterEachShowing)
{
    if (GetParam() == Picture::Icon) GiveIcon();
    // A graphic object counts as a picture even when it holds no image.
    if (GetParam() == Picture::EmptyIcon) form->imgAppIcon->Picture()->SetGraphic(std::make_unique<TIcon>());
    form->AddAppendixText("appendix");
    const bool picture = GetParam() != Picture::None;
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        ShowAndClose(*form);
        EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, true, picture));
        EXPECT_EQ(form->imgAppIcon->Left(), form->Scale(12));
        EXPECT_EQ(form->imgAppIcon->Top(), form->Scale(12));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureLayout, ::testing::Values(Picture::None, Picture::Icon, Picture::EmptyIcon),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST_F(AboutFormTest, NothingGivenTrimsBothAndLeavesTexts)
{
    ShowAndClose(*form);
    EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, false, false));
    EXPECT_EQ(WindowText(form->Handle()), "ProgramName のバージョン情報");
    EXPECT_EQ(LabelTexts(*form),
              (std::vector<AnsiString>{"lblProductName", "lblProductVersion", "lblCompanyName", "lblCopyright"}));
}

// --- registration button ----------------------------------------------------

struct RegSiteCase {
    const char* name;
    const char* url;
    int flag;   // -1: SetEnableRegSite not called
    bool enabled;
};

void PrintTo(const RegSiteCase& c, std::ostream* out) { *out << c.name; }

class RegistrationButton : public AboutFormTest, public ::testing::WithParamInterface<RegSiteCase> {};

TEST_P(RegistrationButton, EnabledStateOnceShown)
{
    const RegSiteCase& c = GetParam();
    form->SetRegisterURL(c.url);
    if (c.flag >= 0) form->SetEnableRegSite(c.flag != 0);
    // Starts as the opposite of the expected answer, so a probe that never wrote it cannot pass by
    // chance.
    bool enabled = !c.enabled;
    // The show handler settles the button's state, so it is read from within the modal loop; the
    // probe must be in place before ShowModal, which blocks until the dialog closes.
    WhileFormShown inspect(*form, [&] { enabled = form->btnJumpToUserRegSite->Enabled(); });
    form->ShowModal();
    ASSERT_TRUE(inspect.Ran());
    EXPECT_EQ(enabled, c.enabled);
}

// The button needs both an address and a flag that is not off: an address with no call gives true,
// while flag 1 without an address gives false.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationButton,
    ::testing::Values(RegSiteCase{"AddressAndFlag", "https://example.invalid/register", 1, true},
                      RegSiteCase{"AddressWithoutCall", "https://example.invalid/register", -1, true},
                      RegSiteCase{"NoAddressWithFlag", "", 1, false},
                      RegSiteCase{"NoAddressWithoutCall", "", -1, false},
                      RegSiteCase{"NoAddressFlagOff", "", 0, false},
                      // Chosen behaviour: a flag that switched the button off keeps it off.
                      RegSiteCase{"AddressFlagOff", "https://example.invalid/register", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- keyboard and closing -----------------------------------------------------

TEST_F(AboutFormTest, FocusStartsOnCloseButtonNotOnMemo)
{
    // A visible memo could take the focus; without an appendix it would be hidden and the test
    // would prove nothing.
    form->AddAppendixText("appendix");
    HWND focus = nullptr;
    WhileFormShown inspect(*form, [&] { focus = GetFocus(); });
    form->ShowModal();
    ASSERT_TRUE(inspect.Ran());
    EXPECT_EQ(focus, form->btnClose->Handle());
}

TEST_F(AboutFormTest, CloseButtonEndsDisplayWithCancelAndKeepsForm)
{
    // Posted before ShowModal and so waiting in the queue when the modal loop starts; sent
    // directly, it would be handled before there was a loop to end.
    PostClick(form->btnClose);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(IsWindow(form->Handle()));
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

TEST_F(AboutFormTest, EscapePressesNoButton)
{
    // Escape reaches a dialog as IDCANCEL without a control.
    PostMessageW(form->Handle(), WM_COMMAND, IDCANCEL, 0);
    // The probe ticks only once the queue is empty, so the posted IDCANCEL has been handled by
    // then; had it closed the dialog, the flag would stay false.
    bool stillShown = false;
    WhileFormShown inspect(*form, [&] { stillShown = true; });
    form->ShowModal();
    EXPECT_TRUE(stillShown);
}

// --- resolution changes -------------------------------------------------------

struct AboutAtDpi {
    // Sizes round to the nearest pixel with halves going up: the width at 120 DPI is 494 * 120 /
    // 96 = 617.5, so 618.
    int dpi;
    int clientWidth, clientHeight;
    // One pixel less than the scaled top of the memo, which is 108 at 96 DPI: 135 - 1 at 120, 162
    // - 1 at 144 and 216 - 1 at 192. Scaling the 107 of 96 DPI would give 214 there instead of
    // 215.
    int trimmedHeight;  // with the memo hidden
};

// The client at each resolution, to the pixel: 494 x 224 at 96 DPI scaled by
// the one rounding rule, the hidden memo's rule included.
constexpr AboutAtDpi kAboutSteps[] = {
    {120, 618, 280, 134}, {144, 741, 336, 161}, {192, 988, 448, 215}, {96, 494, 224, 107}};

enum class Contents { Full, Nothing };
void PrintTo(Contents contents, std::ostream* out) { *out << (contents == Contents::Full ? "Full" : "Nothing"); }

class AboutAtResolution : public AboutFormTest, public ::testing::WithParamInterface<Contents> {};

TEST_P(AboutAtResolution, EachStepLaysItOutAgainAndTheFirstResolutionGivesTheFirstLayout)
{
    const bool full = GetParam() == Contents::Full;
    if (full) {
        GiveIcon();
        form->AddAppendixText("appendix");
    }
    // One showing first, so that the show handler has trimmed the form; the resolution messages
    // then reach a form that is already laid out and hidden again.
    ShowAndClose(*form);
    const int firstDpi = form->PixelsPerInch();
    const FormLayout first = LayoutOfForm(*form);
    for (const AboutAtDpi& step : kAboutSteps) {
        SCOPED_TRACE(::testing::Message() << step.dpi << " DPI");
        const RECT suggested = SendDpiChanged(*form, step.dpi);
        EXPECT_EQ(form->PixelsPerInch(), step.dpi);
        EXPECT_EQ(form->ClientWidth(), step.clientWidth);
        EXPECT_EQ(form->ClientHeight(), full ? step.clientHeight : step.trimmedHeight);
        EXPECT_EQ(LayoutOf(*form), ExpectedLayout(*form, full, full));
        EXPECT_EQ(form->BoundsRect().left, suggested.left);
        EXPECT_EQ(form->BoundsRect().top, suggested.top);

        // A negative height asks GDI for the character height without internal leading, here 12
        // pixels at 96 DPI and 15 at 120.
        EXPECT_EQ(FontHeight(form->Font()), -form->Scale(12));
        LOGFONTW bold{};
        // The product name has a font of its own, so a resolution change must scale it and keep
        // its weight; taking over the form's font would lose the bold.
        GetObjectW(form->lblProductName->Font(), sizeof bold, &bold);
        EXPECT_EQ(bold.lfHeight, -form->Scale(12));
        EXPECT_EQ(bold.lfWeight, FW_BOLD);
        for (TLabel* label : {form->lblProductName, form->lblProductVersion, form->lblCompanyName, form->lblCopyright}) {
            const SIZE text = TextExtent(label->Font(), ToWide(label->Caption()));
            EXPECT_GE(label->Width(), text.cx) << label->Name() << " is clipped";
            EXPECT_GE(label->Height(), text.cy) << label->Name() << " is clipped";
        }
        // Places at 96 DPI. They are checked in the Nothing case too, so a hidden memo must go on
        // being scaled.
        const struct {
            TControl* control;
            int left, top, width, height;
        } placed[] = {{form->memAppendix, 12, 108, 469, 103},
                      {form->btnClose, 334, 8, 147, 25},
                      {form->btnJumpToUserRegSite, 334, 40, 147, 25},
                      {form->btnContactSite, 334, 72, 147, 25}};
        for (const auto& p : placed) {
            EXPECT_EQ(p.control->Left(), form->Scale(p.left)) << p.control->Name();
            EXPECT_EQ(p.control->Top(), form->Scale(p.top)) << p.control->Name();
            EXPECT_EQ(p.control->Width(), form->Scale(p.width)) << p.control->Name();
            EXPECT_EQ(p.control->Height(), form->Scale(p.height)) << p.control->Name();
        }
        for (TButton* button : {form->btnClose, form->btnJumpToUserRegSite, form->btnContactSite})
            EXPECT_LE(TextExtent(button->Font(), ToWide(button->Caption())).cx, button->Width())
                << button->Name() << " is clipped";
    }
    // The last step is 96 DPI, so a form that began there is back already. The full comparison
    // catches rounding that builds up from step to step: a 25 pixel button is 31 at 120 DPI, and
    // 31 scaled on to 144 gives 37, while 25 * 144 / 96 = 37.5 gives 38.
    if (firstDpi != 96) SendDpiChanged(*form, firstDpi);
    EXPECT_EQ(LayoutOfForm(*form), first);
}

INSTANTIATE_TEST_SUITE_P(Cases, AboutAtResolution, ::testing::Values(Contents::Full, Contents::Nothing),
                         [](const auto& info) { return std::string(info.param == Contents::Full ? "Full" : "Nothing"); });

} // namespace
