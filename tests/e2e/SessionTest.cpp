// The desktop's session-end messages and a quit message from outside.
#include "ProgramTest.h"

namespace e2e {
namespace {

// The desktop sends its session messages to every top-level window.
enum class Target { Dialog, ApplicationWindow };

std::string TargetName(Target target) { return target == Target::Dialog ? "Dialog" : "ApplicationWindow"; }
void PrintTo(Target target, std::ostream* out) { *out << TargetName(target); }

class SessionEndTest : public ProgramTestWithParam<Target> {
protected:
    HWND TargetWindow(HWND dialog) const { return GetParam() == Target::Dialog ? dialog : app.ApplicationWindow(); }

    // The answer to WM_QUERYENDSESSION; 0 also when the program did not answer in time.
    static LRESULT Query(HWND window)
    {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer))
            return 0;
        return static_cast<LRESULT>(answer);
    }

    static void EndSession(HWND window, BOOL ending)
    {
        DWORD_PTR ignored = 0;
        // The program may end while it handles the message: no answer then.
        SendMessageTimeoutW(window, WM_ENDSESSION, ending, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &ignored);
    }
};

TEST_P(SessionEndTest, QueryIsAgreedToAndChangesNothing)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    HWND window = TargetWindow(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(Query(window), 0) << "the program objects to the session's end";
    EXPECT_TRUE(app.Running());
    EXPECT_EQ(app.VisibleDialog(), dialog);
    Press(dialog, {'N'});
    ExpectAnswered(false);
}

TEST_P(SessionEndTest, EndingSessionEndsTheProgramWithoutLoggingOff)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    HWND window = TargetWindow(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(Query(window), 0);
    EndSession(window, TRUE);
    ExpectAnswered(false);
}

TEST_P(SessionEndTest, SessionNotEndingChangesNothing)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    HWND window = TargetWindow(dialog);
    ASSERT_NE(window, nullptr);
    Press(dialog, kTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kNo));
    const RECT before = WindowRect(dialog);
    EXPECT_NE(Query(window), 0);
    EndSession(window, FALSE);

    EXPECT_TRUE(app.Running());
    EXPECT_EQ(app.VisibleDialog(), dialog);
    const RECT after = WindowRect(dialog);
    EXPECT_TRUE(EqualRect(&before, &after)) << "the dialog moved";
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kNo));
    // Still answering: back to Yes and log off.
    Press(dialog, kShiftTab);
    Press(dialog, kEnter);
    ExpectAnswered(true);
}

INSTANTIATE_TEST_SUITE_P(Windows, SessionEndTest, ::testing::Values(Target::Dialog, Target::ApplicationWindow),
                         [](const auto& info) { return TargetName(info.param); });

class QuitMessageTest : public ProgramTestWithParam<WPARAM> {};

// A quit message posted to the program's thread ends it without logging off,
// with exit code 0 whatever code the message carries.
TEST_P(QuitMessageTest, EndsTheProgramWithoutLoggingOff)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(dialog, nullptr), WM_QUIT, GetParam(), 0));
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(Codes, QuitMessageTest, ::testing::Values(WPARAM{0}, WPARAM{3}));

} // namespace
} // namespace e2e
