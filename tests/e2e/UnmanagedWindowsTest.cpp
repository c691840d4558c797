// The frame's close on a display without a window manager, where Wine leaves
// its windows unmanaged (run-unmanaged.sh sets that up; the other groups run
// under a window manager, as on any desktop).
//
// There Wine can steal the focus itself: hiding the dialog makes X report a
// FocusOut, and when Wine handles that report only after the dialog has been
// shown again, it finds X's focus on none of its windows and makes the
// desktop the foreground. Wine's event trace then reads
//   "trace:event:focus_out lost focus, setting fg to desktop".
// No Windows desktop can do this: hiding and showing are synchronous there.
// When that line explains a lost focus, the case is reported as this known
// Wine limit; a focus lost without it is a failure.
#include "ProgramTest.h"

namespace e2e {
namespace {

const std::string kWineFocusSteal = "focus_out lost focus, setting fg to desktop";

class UnmanagedWindowsTest : public ProgramTest {};

TEST_F(UnmanagedWindowsTest, FrameCloseAsksAgainWithTheKeyboardOnTheDialog)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, kTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kNo));

    const int focusAway = app.FocusEventsOutside(dialog);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    const bool back = WaitForShownAgain(dialog, focusAway);
    const std::string state = DialogState(dialog);

    // As a user would: type Enter at once, into whatever has the keyboard now.
    // Kept on No, the focus makes it end the program without logging off.
    ASSERT_NO_FATAL_FAILURE(Type(kEnter));
    if (back && app.WaitForExit()) {
        ExpectAnswered(false);
        return;
    }
    const std::vector<std::string> steals = app.TraceLines(kWineFocusSteal);
    app.Terminate();
    ASSERT_FALSE(steals.empty()) << "the question lost the keyboard after the frame's close, and not through Wine's "
                                    "known focus steal: "
                                 << state;
    GTEST_SKIP() << "known Wine limit without a window manager (the desktop took the foreground after the question "
                    "was shown again): "
                 << steals.front();
}

} // namespace
} // namespace e2e
