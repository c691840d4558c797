// What the confirmation dialog shows, and how it comes back after the frame's
// close and the About answer.
#include <cstdlib>
#include <vector>
#include "ProgramTest.h"

namespace e2e {
namespace {

// Adds nothing to ProgramTest: the app object and the helpers used below come from there, and the
// class only gives these tests a suite of their own.
class DialogTest : public ProgramTest {};

TEST_F(DialogTest, ShowsTheQuestionWithItsTexts)
{
    HWND dialog = StartAndWaitForDialog();
    // ASSERT stops the test where later lines could not go on without the value, here the dialog's
    // handle; EXPECT records a failure and lets the remaining checks run.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), kCaption);
    EXPECT_EQ(GetWindowThreadProcessId(dialog, nullptr), app.MainThreadId()) << "one thread runs everything";

    std::vector<std::wstring> captions;
    for (HWND button : Buttons(dialog)) captions.push_back(WindowText(button));
    // Comparing whole vectors checks number, texts and order at once: a fourth button, or No
    // listed before Yes, fails here.
    EXPECT_EQ(captions, (std::vector<std::wstring>{kYes, kNo, kAbout}));

    std::vector<std::wstring> texts;
    // The icon is a Static too, but one without text, so it is skipped; the message must then be
    // the only text left.
    for (HWND child : ChildWindows(dialog))
        if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0 && !WindowText(child).empty())
            texts.push_back(WindowText(child));
    EXPECT_EQ(texts, std::vector<std::wstring>{kMessage});

    // The taskbar entry shows the application title while the dialog is up.
    HWND application = app.ApplicationWindow();
    ASSERT_NE(application, nullptr) << "no NemusuzuApplication window";
    EXPECT_EQ(WindowText(application), kApplicationTitle);
    EXPECT_TRUE(IsWindowVisible(application));

    Press(dialog, kEscape);
    ExpectAnswered(false);
}

// Ctrl+C copies the question as Windows' own message boxes copy themselves.
TEST_F(DialogTest, CtrlCCopiesTheQuestion)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // Emptied first, so that a text left by an earlier copy cannot pass for this one. It must be
    // closed again before the key press, because Windows lets only one window hold the clipboard
    // open and the program needs it to copy.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    Press(dialog, {'C', false, false, true});
    // The button line is not the captions as they stand: the mnemonic's ampersand is gone, so
    // "(&N)" reads "(N)", and three spaces follow each caption, the last one included.
    const std::wstring expected = L"---------------------------\r\n" + kCaption + L"\r\n"
                                  L"---------------------------\r\n" + kMessage + L"\r\n"
                                  L"---------------------------\r\n"
                                  L"はい(Y)   いいえ(N)   About ...   \r\n"
                                  L"---------------------------\r\n";
    std::wstring copied;
    // The copy is made in another process, so it is polled for. The assignment inside the
    // comparison keeps the last text read, which the failure message then prints.
    EXPECT_TRUE(WaitUntil([&] { return (copied = ClipboardText()) == expected; }, kTimeout))
        << "clipboard: " << Printable(copied);
    EXPECT_TRUE(app.Running()) << "Ctrl+C answers nothing";
    Press(dialog, kEscape);
    ExpectAnswered(false);
}

// The icon the user sees, compared pixel by pixel with the system's question mark.
TEST_F(DialogTest, ShowsTheQuestionIcon)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    HWND label = nullptr;
    HWND image = nullptr;
    for (HWND child : ChildWindows(dialog)) {
        // The conditional picks the variable to assign to: a Static without text is taken as the
        // picture, one with text as the message.
        if (_wcsicmp(ClassName(child).c_str(), L"Static") != 0) continue;
        (WindowText(child).empty() ? image : label) = child;
    }
    ASSERT_NE(image, nullptr) << "no picture beside the message";
    ASSERT_NE(label, nullptr);
    const RECT box = WindowRect(image);
    const int size = box.right - box.left;
    // The icon must be square, which also makes size * size the pixel count in the message below.
    EXPECT_EQ(box.bottom - box.top, size);
    EXPECT_LT(box.right, WindowRect(label).left) << "the icon stands left of the message";

    int differing = 0;
    EXPECT_TRUE(WaitForSystemIcon(box, IDI_QUESTION, differing))
        << differing << " of " << size * size << " pixels differ from IDI_QUESTION";

    Press(dialog, kEscape);
    ExpectAnswered(false);
}

TEST_F(DialogTest, IsLaidOutAsAFixedDialogWithOneCentredRowOfButtons)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    const LONG style = GetWindowLongW(dialog, GWL_STYLE);
    // WS_CAPTION consists of two bits, so the result is compared with the whole mask; a test for
    // nonzero would accept a window with a mere border.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU) << "caption bar with close box";
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0) << "fixed size, no other boxes";

    // Placed at the centre of the screen the first time.
    const RECT frame = WindowRect(dialog);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // left + right is twice the centre, so nothing is halved and no rounding enters. On a screen
    // 1024 wide, a frame from 363 to 663 sums to 1026 and passes as one pixel off; two pixels off
    // gives 1028 and fails.
    EXPECT_LE(std::abs(frame.left + frame.right - screenWidth), 2) << "horizontally centred";
    EXPECT_LE(std::abs(frame.top + frame.bottom - screenHeight), 2) << "vertically centred";

    RECT client{};
    GetClientRect(dialog, &client);
    // Button rectangles are in screen coordinates while the client rectangle starts at 0,0; origin
    // shifts the client area so that the two can be compared.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const std::vector<HWND> buttons = Buttons(dialog);
    ASSERT_EQ(buttons.size(), 3u);
    std::vector<RECT> boxes;
    for (HWND button : buttons) boxes.push_back(WindowRect(button));
    const int width = boxes[0].right - boxes[0].left;
    // GetDpiForWindow returns 0 on failure; 96, the unscaled resolution, then stands in.
    const UINT dpi = GetDpiForWindow(dialog) ? GetDpiForWindow(dialog) : 96;
    // At 96 dpi the minimum is 75 pixels; at 144 dpi MulDiv rounds 112.5 to 113.
    EXPECT_GE(width, MulDiv(75, static_cast<int>(dpi), 96)) << "at least the standard button width";
    for (size_t i = 1; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].right - boxes[i].left, width) << "button " << i << " has the width of the first";
        EXPECT_EQ(boxes[i].top, boxes[0].top) << "button " << i << " is in the first one's row";
        EXPECT_EQ(boxes[i].bottom, boxes[0].bottom);
        // A rectangle's right edge lies just past its last pixel, so buttons that merely touch
        // fail: at least one pixel must separate them.
        EXPECT_GT(boxes[i].left, boxes[i - 1].right) << "Yes, No, About ... from left to right";
    }
    const int leftGap = boxes.front().left - origin.x;
    const int rightGap = origin.x + client.right - boxes.back().right;
    // Exact equality needs an even remainder beside the row: 60 spare pixels split into 30 and 30,
    // while 61 would leave 30 and 31 and fail.
    EXPECT_EQ(leftGap, rightGap) << "the row is centred to the pixel";
    EXPECT_LE(boxes[0].bottom, origin.y + client.bottom);

    // The message and the icon stand above the buttons; the message wraps at half the screen.
    for (HWND child : ChildWindows(dialog)) {
        if (_wcsicmp(ClassName(child).c_str(), L"Static") != 0) continue;
        const RECT r = WindowRect(child);
        EXPECT_LE(r.bottom, boxes[0].top) << Printable(WindowText(child));
        EXPECT_LE(r.right - r.left, screenWidth / 2);
        EXPECT_LE(r.right, origin.x + client.right);
    }

    Press(dialog, kEscape);
    ExpectAnswered(false);
}

// How the frame is closed: the close box and the system menu send SC_CLOSE
// through the queue; Alt+F4 is typed.
struct CloseCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    bool typeAltF4;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside CloseCase;
// failures then show the name instead of raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class FrameCloseTest : public ProgramTestWithParam<CloseCase> {
protected:
    // The posted command returns before the dialog has handled it, so callers must wait for the
    // effect.
    void CloseThroughFrame(HWND dialog)
    {
        if (GetParam().typeAltF4) Press(dialog, kAltF4);
        else PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
};

TEST_P(FrameCloseTest, AsksAgainWhereTheDialogWasWithTheFocusKept)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // One Tab moves the focus off the button it starts on, so a dialog that came back with its
    // initial focus would be caught.
    Press(dialog, kTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kNo));

    // The user drags it somewhere else first.
    const RECT before = WindowRect(dialog);
    // The target always differs from the present place, by at least 61 pixels across and 50 down:
    // a left edge of 362 goes to 40, one of 100 goes to 200. A dialog that returned to its old
    // place would therefore fail below.
    const int left = before.left > 100 ? 40 : 200;
    const int top = before.top > 100 ? 30 : 150;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(dialog).left == left && WindowRect(dialog).top == top; }))
        << "the dialog did not move";

    for (int round = 1; round <= 2; ++round) {
        // Must be read before the close, as the baseline that shows the focus has left the dialog
        // since.
        const int focusAway = app.FocusEventsOutside(dialog);
        ASSERT_NO_FATAL_FAILURE(CloseThroughFrame(dialog));
        ASSERT_TRUE(WaitForShownAgain(dialog, focusAway))
            << "round " << round << ": not hidden and shown again: " << DialogState(dialog);
        EXPECT_TRUE(app.Running());
        // The same handle means that the window was hidden and shown, not destroyed and built
        // anew.
        EXPECT_EQ(app.VisibleDialog(), dialog) << "the same dialog is shown again";
        const RECT after = WindowRect(dialog);
        EXPECT_EQ(after.left, left) << "round " << round;
        EXPECT_EQ(after.top, top) << "round " << round;
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kNo)) << "round " << round;
    }
    // Enter presses the kept focus: No.
    Press(dialog, kEnter);
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(Closes, FrameCloseTest,
                         ::testing::Values(CloseCase{"CloseCommand", false}, CloseCase{"AltF4", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class AboutAnswerTest : public ProgramTest {
protected:
    // After "About ...", the About box comes up (and is closed here through its
    // frame), or, where there is none yet, the dialog is simply shown again;
    // either way the question returns with the focus back inside it.
    void ExpectAskedAgain(HWND dialog, int focusAway)
    {
        HWND aboutBox = nullptr;
        bool bothVisible = false;
        // Runs once per poll and keeps its findings in the two variables above. While another
        // visible dialog exists, it reports that the question is not back yet.
        auto back = [&] {
            for (HWND window : app.TopLevelWindows()) {
                // "#32770" is the window class of Windows' standard dialogs; the test passes over
                // windows of other classes, such as the application window.
                if (window == dialog || !IsWindowVisible(window) || ClassName(window) != L"#32770") continue;
                // Posted only at the first sighting: aboutBox is set right after, so later polls
                // do not send a second close while the box is still going away.
                if (!aboutBox) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
                aboutBox = window;
                bothVisible |= IsWindowVisible(dialog) != FALSE;
                return false;
            }
            HWND focus = FocusedWindow(dialog);
            // The event count matters most: before the program has handled the key, the question
            // is still visible with its focus inside, and the first poll would succeed without any
            // About command having run.
            return app.FocusEventsOutside(dialog) > focusAway && IsWindowVisible(dialog) && focus &&
                   IsChild(dialog, focus);
        };
        ASSERT_TRUE(WaitUntil(back)) << "the question did not come back: " << DialogState(dialog)
                                     << (aboutBox ? "; an About box was shown" : "");
        EXPECT_FALSE(bothVisible) << "the question stayed visible beside the About box";
    }
};

TEST_F(AboutAnswerTest, AsksAgainWithTheFocusOnAbout)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // Backwards from the first button the focus wraps round to the last, "About ...".
    Press(dialog, kShiftTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kAbout));

    for (int round = 1; round <= 2; ++round) {
        // Taken anew in each round and before the key press; a count from round 1 would already be
        // exceeded in round 2.
        const int focusAway = app.FocusEventsOutside(dialog);
        // Enter on the focused "About ..." runs the About command again each time.
        ASSERT_NO_FATAL_FAILURE(Press(dialog, round == 1 ? kSpace : kEnter));
        ASSERT_NO_FATAL_FAILURE(ExpectAskedAgain(dialog, focusAway)) << "round " << round;
        EXPECT_TRUE(app.Running());
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kAbout)) << "round " << round;
    }
    // The focus is still on "About ...", where Enter would open the box again, so No is chosen by
    // its letter.
    Press(dialog, {'N', false, true});
    ExpectAnswered(false);
}

} // namespace
} // namespace e2e
