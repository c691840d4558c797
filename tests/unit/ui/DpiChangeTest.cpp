// A form moved to a monitor of another resolution lays itself out again:
// fonts made anew, texts measured again, the icon at the new size.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include "Application.h"
#include "Button.h"
#include "Dpi.h"
#include "Win32Handles.h"
#include "Form.h"
#include "GdiHandles.h"
#include "Graphics.h"
#include "Image.h"
#include "Label.h"
#include "MessageDialog.h"
#include "UiTestSupport.h"

namespace {

// Ends with a step down, so that shrinking is tried as well as growing.
constexpr int kSteps[] = {120, 144, 192, 96};

TForm* CreateQuestion()
{
    return CreateMessageDialog("\r\nログオフしますか？", TMsgDlgType::mtConfirmation,
                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK});
}

// Each test gets a newly built dialog, which the fixture owns, so no test starts from a layout
// that another one changed.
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
    // Rounds to the nearest pixel: at 120 DPI 75 gives 93.75 and so 94, while 25 gives 31.25 and
    // so 31. Sums below add measures that were rounded one by one.
    auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    EXPECT_EQ(dialog.PixelsPerInch(), dpi);

    auto& image = ComponentNamed<TImage>(dialog, MessageDialogName::Image);
    EXPECT_EQ(image.Left(), scale(12));
    EXPECT_EQ(image.Top(), scale(12));
    EXPECT_EQ(image.Width(), scale(32));
    EXPECT_EQ(image.Height(), scale(32));
    auto* icon = dynamic_cast<TIcon*>(image.Picture()->Graphic());
    // The next check needs the icon. A failure here leaves only this function; the calling test
    // goes on with its next step.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconWidth(icon->Handle()), scale(32)) << "the system icon at this resolution's size";

    auto& label = ComponentNamed<TLabel>(dialog, MessageDialogName::Message);
    EXPECT_EQ(label.Left(), scale(12) + scale(32) + scale(12));
    EXPECT_EQ(label.Top(), scale(12));
    EXPECT_EQ(label.Font(), dialog.Font());
    // Only the second line is measured, without the line break before it, as the empty first line
    // adds height but no width.
    const SIZE line = TextExtent(dialog.Font(), L"ログオフしますか？");
    EXPECT_GE(label.Width(), line.cx) << "the message is clipped";
    EXPECT_GE(label.Height(), 2 * line.cy) << "the message has two lines, the first empty";

    TButton* row[] = {&ComponentNamed<TButton>(dialog, MessageDialogName::Yes),
                      &ComponentNamed<TButton>(dialog, MessageDialogName::No),
                      &ComponentNamed<TButton>(dialog, MessageDialogName::OK)};
    // The button row starts below the icon or the message, whichever reaches further down.
    const int top = std::max(image.Top() + image.Height(), label.Top() + label.Height()) + scale(16);
    for (TButton* button : row) {
        SCOPED_TRACE(button->Name());
        EXPECT_EQ(button->Top(), top);
        EXPECT_EQ(button->Height(), scale(25));
        // All buttons share one width, so the widest caption decides it for the row; the next two
        // checks give its lower bounds.
        EXPECT_EQ(button->Width(), row[0]->Width());
        EXPECT_GE(button->Width(), scale(75));
        EXPECT_LE(TextExtent(dialog.Font(), ToWide(button->Caption())).cx, button->Width() - 2 * scale(4))
            << "the caption is clipped";
    }
    EXPECT_EQ(row[1]->Left() - (row[0]->Left() + row[0]->Width()), scale(8));
    EXPECT_EQ(row[2]->Left() - (row[1]->Left() + row[1]->Width()), scale(8));
    // The space left of the row must equal the space right of it to the pixel.
    EXPECT_EQ(row[0]->Left(), dialog.ClientWidth() - (row[2]->Left() + row[2]->Width())) << "row not centred";
    EXPECT_LE(label.Left() + label.Width() + scale(12), dialog.ClientWidth());
    EXPECT_EQ(dialog.ClientHeight(), top + scale(25) + scale(12));
}

TEST_F(QuestionAtResolution, EachStepLaysItOutAgainAndTheFirstResolutionGivesTheFirstLayout)
{
    const int firstDpi = dialog->PixelsPerInch();
    // Taken before any change, as the measure for every later step and for the return at the end.
    const FormLayout first = LayoutOfForm(*dialog);
    ExpectLaidOut(*dialog, firstDpi);
    for (int dpi : kSteps) {
        const RECT suggested = SendDpiChanged(*dialog, dpi);
        ExpectLaidOut(*dialog, dpi);
        // Worked out from the first height, not from the step before, so that rounding cannot add
        // up. A height of -11 at 96 DPI would give -14 at 120 and -22 at 192.
        EXPECT_EQ(FontHeight(dialog->Font()), MulDiv(first.fontHeight, dpi, firstDpi));
        const RECT bounds = dialog->BoundsRect();
        // Only the corner is compared with the suggested rectangle; the size follows from the
        // form's own layout, checked just above.
        EXPECT_EQ(bounds.left, suggested.left);
        EXPECT_EQ(bounds.top, suggested.top);
    }
    // The steps end at 96 DPI, so the way back is needed only where the form began at another
    // resolution.
    if (firstDpi != 96) SendDpiChanged(*dialog, firstDpi);
    EXPECT_EQ(LayoutOfForm(*dialog), first);
}

// A relabelled button keeps the size the builder gave it, scaled: the
// layout stays that of a twin whose button was never relabelled.
TEST_F(QuestionAtResolution, RelabelledButtonKeepsTheBuildersSizeAtEachResolution)
{
    // Goes through the same steps as the dialog, so that any difference between the two layouts
    // comes from the caption.
    const std::unique_ptr<TForm> twin(CreateQuestion());
    constexpr char kLongCaption[] = "About ... (a caption far wider than the builder's buttons)";
    TButton& ok = Part<TButton>(MessageDialogName::OK);
    ok.SetCaption(kLongCaption);
    // With a caption that fits, a button that wrongly grew to its text would go unnoticed.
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
    // The starting values are ones that the checks below reject, so a probe that never ran cannot
    // pass for a good result.
    RECT suggested{};
    HWND focus = nullptr;
    int result = -1;
    bool shown = false;
    dialog->OnShow = [&](TObject*) {
        // With TRUE as the last argument, the message takes its first one as the window that gets
        // the focus. It is posted, so it is handled after this handler has returned.
        PostMessageW(dialog->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(no.Handle()), TRUE);
        // Cleared so that the second showing has to keep the focus by itself instead of being
        // given it again.
        dialog->OnShow = nullptr;
    };
    // Everything is noted before the close is posted, since the close sets a result and hides the
    // form.
    FromInsideTheLoop probe([&] {
        suggested = SendDpiChanged(*dialog, 144);
        focus = GetFocus();
        // Must still be unset here: a change of resolution may not end the display.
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

// WM_DPICHANGED's parameters are taken only as Windows could send them; the
// rest of the form never sees the others.
TEST(CheckedDpiChangeTest, TakesOnlyWhatWindowsCouldSend)
{
    const RECT onScreen{100, 100, 400, 300};
    const RECT empty{100, 100, 100, 300};
    const RECT offScreen{-30000, -30000, -29000, -29000};
    // A page reserved but never committed: reading it would fault.
    void* reserved = VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(reserved, nullptr);
    struct Case {
        const char* name;
        WPARAM wParam;
        const void* rect;
        bool taken;
    };
    // 96 DPI is 100 % and 480 DPI is 500 %, so 95 and 481 are the nearest values outside the
    // range. In every refused case just one thing is wrong, which shows that each condition is
    // checked on its own.
    const Case cases[] = {
        {"a resolution Windows sends", MAKEWPARAM(144, 144), &onScreen, true},
        {"the lowest", MAKEWPARAM(96, 96), &onScreen, true},
        {"the highest", MAKEWPARAM(480, 480), &onScreen, true},
        {"axes that differ", MAKEWPARAM(144, 120), &onScreen, false},
        {"below 100 %", MAKEWPARAM(95, 95), &onScreen, false},
        {"above 500 %", MAKEWPARAM(481, 481), &onScreen, false},
        {"no rectangle", MAKEWPARAM(144, 144), nullptr, false},
        {"a rectangle in no memory", MAKEWPARAM(144, 144), reserved, false},
        {"an empty rectangle", MAKEWPARAM(144, 144), &empty, false},
        {"a rectangle on no monitor", MAKEWPARAM(144, 144), &offScreen, false},
    };
    for (const Case& c : cases) {
        const auto change = CheckedDpiChange(c.wParam, reinterpret_cast<LPARAM>(c.rect));
        EXPECT_EQ(change.has_value(), c.taken) << c.name;
        // Both conditions are needed: where a case is taken by mistake, the check above has
        // already failed, and its rectangle may be null or unreadable and must not be compared.
        if (change && c.taken) {
            EXPECT_EQ(change->dpi, LOWORD(c.wParam)) << c.name;
            EXPECT_TRUE(EqualRect(&change->suggested, static_cast<const RECT*>(c.rect))) << c.name;
        }
    }
    // MEM_RELEASE asks for a size of 0 and gives back the whole reservation.
    VirtualFree(reserved, 0, MEM_RELEASE);
}

// A posted WM_DPICHANGED comes from another program: the filter makes it
// nothing before the window sees it, while a sent one still arrives. Run on a
// thread of its own, where no application object has a filter yet.
struct FilterRun {
    // Runs on through all phases and is never set back; the fields below copy it after each phase,
    // and -1 marks a phase that was not reached.
    int seen = 0;
    bool filterMade = false;
    int seenWithout = -1, seenPosted = -1, seenSent = -1, seenAfter = -1;
};
// The window procedure gets no context of its own, so it finds the run here. Set before the thread
// starts and cleared after it has ended, the pointer needs no lock.
FilterRun* gFilterRun = nullptr;

LRESULT CALLBACK CountDpiChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DPICHANGED) ++gFilterRun->seen;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Counts on through four phases: posted without a filter gives 1, posted with the filter stays at
// 1, sent with the filter gives 2, and posted after the filter is gone gives 3.
DWORD WINAPI RunFilterOnOwnThread(LPVOID)
{
    FilterRun& run = *gFilterRun;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CountDpiChanges;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PostedDpiChangeFilterTest";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    const RECT rect{0, 0, 10, 10};
    // Empties the thread's queue after posting, so that on return the message has either reached
    // the window or been made nothing.
    const auto postAndPump = [&] {
        PostMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&rect));
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    };
    postAndPump();
    run.seenWithout = run.seen;
    {
        // The owner lives for this block only, and its end removes the hook before the last
        // posting.
        const UniqueHook filter = FilterPostedDpiChanges();
        run.filterMade = static_cast<bool>(filter);
        postAndPump();
        run.seenPosted = run.seen;
        // Sent within the thread, the message goes straight to the window procedure and never
        // enters the queue.
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&rect));
        run.seenSent = run.seen;
    }
    postAndPump();
    run.seenAfter = run.seen;
    // The window has to go first, as a class cannot be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    return 0;
}

TEST(PostedDpiChangeFilterTest, DropsPostedAndKeepsSent)
{
    FilterRun run;
    gFilterRun = &run;
    const UniqueKernelHandle thread(CreateThread(nullptr, 0, &RunFilterOnOwnThread, nullptr, 0, nullptr));
    ASSERT_TRUE(thread);
    // The run lies on this function's stack, so the thread must have ended before the results are
    // read and the function returns.
    WaitForSingleObject(thread.Get(), INFINITE);
    gFilterRun = nullptr;
    EXPECT_TRUE(run.filterMade);
    EXPECT_EQ(run.seenWithout, 1) << "without the filter the posted one arrives";
    EXPECT_EQ(run.seenPosted, 1) << "a posted one reached the window";
    EXPECT_EQ(run.seenSent, 2) << "a sent one was dropped";
    EXPECT_EQ(run.seenAfter, 3) << "the filter outlived its owner";
}

// The font follows each resolution from the one it was described for, and
// the font it replaced lives until its users have been handed the new one.
TEST(ScaledFontTest, MadeAgainPerResolutionAndTheReplacedOneGoesLast)
{
    LOGFONTW description{};
    // A negative height measures the characters without the internal leading; -12 at 96 DPI is a
    // font of 9 points.
    description.lfHeight = -12;
    lstrcpynW(description.lfFaceName, L"Tahoma", LF_FACESIZE);
    // GetObjectW returns 0 for a handle that was deleted, which tells here whether a font still
    // exists.
    const auto exists = [](HFONT font) {
        LOGFONTW read{};
        return GetObjectW(font, sizeof read, &read) != 0;
    };
    ScaledFont font;
    int calls = 0;
    EXPECT_FALSE(font.SetDpi(144, [&](HFONT, HFONT) { ++calls; })) << "nothing described yet";
    EXPECT_EQ(calls, 0);

    // Described for 96 DPI but made for 120 at once: -12 * 120 / 96 = -15.
    ASSERT_TRUE(font.Describe(description, 96, 120, [&](HFONT made, HFONT replaced) {
        ++calls;
        EXPECT_EQ(made, font.Handle());
        EXPECT_EQ(replaced, nullptr) << "there was no font before";
    }));
    EXPECT_EQ(FontHeight(font.Handle()), -15);

    const HFONT at120 = font.Handle();
    // The callback is where users change over, so both fonts must be valid inside it; the old one
    // may go only after it has returned. The new height is -12 * 144 / 96 = -18.
    ASSERT_TRUE(font.SetDpi(144, [&](HFONT made, HFONT replaced) {
        ++calls;
        EXPECT_EQ(made, font.Handle());
        EXPECT_EQ(replaced, at120);
        EXPECT_TRUE(exists(at120)) << "deleted before its users left it";
    }));
    // One call from describing and one from the change; the early attempt without a description
    // made none.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(exists(at120)) << "the replaced font was not deleted";
    EXPECT_EQ(FontHeight(font.Handle()), -18);
    // The description stays as it was given, so asking for its own resolution returns the first
    // height, not one scaled back from -18.
    EXPECT_EQ(font.DescriptionAt(96).lfHeight, -12);
}

} // namespace
