// A form moved to a monitor of another resolution lays itself out again:
// fonts made anew, texts measured again, the icon at the new size.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include "Application.h"
#include "Button.h"
#include "Form.h"
#include "GdiHandles.h"
#include "Graphics.h"
#include "Image.h"
#include "Label.h"
#include "MessageDialog.h"
#include "UiTestSupport.h"

namespace {

constexpr int kSteps[] = {120, 144, 192, 96};

TForm* CreateQuestion()
{
    return CreateMessageDialog("\r\nログオフしますか？", TMsgDlgType::mtConfirmation,
                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK});
}

class QuestionAtResolution : public ::testing::Test {
protected:
    void SetUp() override { dialog.reset(CreateQuestion()); }
    template <typename T>
    T& Part(const char* name)
    {
        return ComponentNamed<T>(*dialog, name);
    }
    std::unique_ptr<TForm> dialog;
};

// The laid-out question at the form's present resolution, checked against
// the 96-DPI measures and against the texts as measured from outside.
void ExpectLaidOut(TForm& dialog, int dpi)
{
    SCOPED_TRACE(::testing::Message() << dpi << " DPI");
    auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    EXPECT_EQ(dialog.PixelsPerInch(), dpi);

    auto& image = ComponentNamed<TImage>(dialog, MessageDialogName::Image);
    EXPECT_EQ(image.Left(), scale(12));
    EXPECT_EQ(image.Top(), scale(12));
    EXPECT_EQ(image.Width(), scale(32));
    EXPECT_EQ(image.Height(), scale(32));
    auto* icon = dynamic_cast<TIcon*>(image.Picture()->Graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconWidth(icon->Handle()), scale(32)) << "the system icon at this resolution's size";

    auto& label = ComponentNamed<TLabel>(dialog, MessageDialogName::Message);
    EXPECT_EQ(label.Left(), scale(12) + scale(32) + scale(12));
    EXPECT_EQ(label.Top(), scale(12));
    EXPECT_EQ(label.Font(), dialog.Font());
    const SIZE line = TextExtent(dialog.Font(), L"ログオフしますか？");
    EXPECT_GE(label.Width(), line.cx) << "the message is clipped";
    EXPECT_GE(label.Height(), 2 * line.cy) << "the message has two lines, the first empty";

    TButton* row[] = {&ComponentNamed<TButton>(dialog, MessageDialogName::Yes),
                      &ComponentNamed<TButton>(dialog, MessageDialogName::No),
                      &ComponentNamed<TButton>(dialog, MessageDialogName::OK)};
    const int top = std::max(image.Top() + image.Height(), label.Top() + label.Height()) + scale(16);
    for (TButton* button : row) {
        SCOPED_TRACE(button->Name());
        EXPECT_EQ(button->Top(), top);
        EXPECT_EQ(button->Height(), scale(25));
        EXPECT_EQ(button->Width(), row[0]->Width());
        EXPECT_GE(button->Width(), scale(75));
        EXPECT_LE(TextExtent(dialog.Font(), ToWide(button->Caption())).cx, button->Width() - 2 * scale(4))
            << "the caption is clipped";
    }
    EXPECT_EQ(row[1]->Left() - (row[0]->Left() + row[0]->Width()), scale(8));
    EXPECT_EQ(row[2]->Left() - (row[1]->Left() + row[1]->Width()), scale(8));
    EXPECT_EQ(row[0]->Left(), dialog.ClientWidth() - (row[2]->Left() + row[2]->Width())) << "row not centred";
    EXPECT_LE(label.Left() + label.Width() + scale(12), dialog.ClientWidth());
    EXPECT_EQ(dialog.ClientHeight(), top + scale(25) + scale(12));
}

TEST_F(QuestionAtResolution, EachStepLaysItOutAgainAndTheFirstResolutionGivesTheFirstLayout)
{
    const int firstDpi = dialog->PixelsPerInch();
    const FormLayout first = LayoutOfForm(*dialog);
    ExpectLaidOut(*dialog, firstDpi);
    for (int dpi : kSteps) {
        const RECT suggested = SendDpiChanged(*dialog, dpi);
        ExpectLaidOut(*dialog, dpi);
        EXPECT_EQ(FontHeight(dialog->Font()), MulDiv(first.fontHeight, dpi, firstDpi));
        const RECT bounds = dialog->BoundsRect();
        EXPECT_EQ(bounds.left, suggested.left);
        EXPECT_EQ(bounds.top, suggested.top);
    }
    if (firstDpi != 96) SendDpiChanged(*dialog, firstDpi);
    EXPECT_EQ(LayoutOfForm(*dialog), first);
}

// A relabelled button keeps the size the builder gave it, scaled: the
// layout stays that of a twin whose button was never relabelled.
TEST_F(QuestionAtResolution, RelabelledButtonKeepsTheBuildersSizeAtEachResolution)
{
    const std::unique_ptr<TForm> twin(CreateQuestion());
    constexpr char kLongCaption[] = "About ... (a caption far wider than the builder's buttons)";
    TButton& ok = Part<TButton>(MessageDialogName::OK);
    ok.SetCaption(kLongCaption);
    ASSERT_GT(TextExtent(dialog->Font(), ToWide(kLongCaption)).cx, ok.Width()) << "the caption must not fit";
    for (int dpi : kSteps) {
        SCOPED_TRACE(::testing::Message() << dpi << " DPI");
        SendDpiChanged(*dialog, dpi);
        SendDpiChanged(*twin, dpi);
        EXPECT_EQ(LayoutOfForm(*dialog), LayoutOfForm(*twin));
        EXPECT_EQ(ok.Caption(), kLongCaption);
    }
}

TEST_F(QuestionAtResolution, ChangeWhileShownKeepsFocusResultAndPlace)
{
    TButton& no = Part<TButton>(MessageDialogName::No);
    RECT suggested{};
    HWND focus = nullptr;
    int result = -1;
    bool shown = false;
    dialog->OnShow = [&](TObject*) {
        PostMessageW(dialog->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(no.Handle()), TRUE);
        dialog->OnShow = nullptr;
    };
    FromInsideTheLoop probe([&] {
        suggested = SendDpiChanged(*dialog, 144);
        focus = GetFocus();
        result = dialog->ModalResult();
        shown = IsWindowVisible(dialog->Handle()) != FALSE;
        PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
    });
    // The frame's close, as the probe sent it.
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(focus, no.Handle());
    EXPECT_EQ(result, mrNone);
    EXPECT_TRUE(shown);

    // Shown again, the form stays where the change put it and keeps the focus.
    FromInsideTheLoop again([&] {
        focus = GetFocus();
        PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
    });
    dialog->ShowModal();
    const RECT bounds = dialog->BoundsRect();
    EXPECT_EQ(bounds.left, suggested.left);
    EXPECT_EQ(bounds.top, suggested.top);
    EXPECT_EQ(focus, no.Handle());
    ExpectLaidOut(*dialog, 144);
}

// The font follows each resolution from the one it was described for, and
// the font it replaced lives until its users have left it.
TEST(ScaledFontTest, MadeAgainPerResolutionAndTheReplacedOneGoesLast)
{
    LOGFONTW description{};
    description.lfHeight = -12;
    lstrcpynW(description.lfFaceName, L"Tahoma", LF_FACESIZE);
    ScaledFont font;
    EXPECT_FALSE(font.SetDpi(144)) << "nothing described yet";
    const auto first = font.Describe(description, 96, 120);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Handle(), nullptr) << "there was no font before";
    EXPECT_EQ(FontHeight(font.Handle()), -15);

    const HFONT at120 = font.Handle();
    {
        const auto replaced = font.SetDpi(144);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(replaced->Handle(), at120);
        LOGFONTW stillThere{};
        EXPECT_NE(GetObjectW(at120, sizeof stillThere, &stillThere), 0) << "deleted while its users held it";
        EXPECT_EQ(FontHeight(font.Handle()), -18);
    }
    LOGFONTW gone{};
    EXPECT_EQ(GetObjectW(at120, sizeof gone, &gone), 0) << "the replaced font was not deleted";
    EXPECT_EQ(font.DescriptionAt(96).lfHeight, -12);
}

} // namespace
