// The desktop's session-end messages and a quit message from outside.
#include <cstdio>
#include <vector>
#include "ProgramTest.h"

namespace e2e {
namespace {

// The desktop sends its session messages to every top-level window.
enum class Target { Dialog, ApplicationWindow };

std::string TargetName(Target target) { return target == Target::Dialog ? "Dialog" : "ApplicationWindow"; }
void PrintTo(Target target, std::ostream* out) { *out << TargetName(target); }

// The answer to WM_QUERYENDSESSION; 0 also when the program did not answer in time.
LRESULT Query(HWND window)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer)) return 0;
    return static_cast<LRESULT>(answer);
}

void EndSession(HWND window, BOOL ending)
{
    DWORD_PTR ignored = 0;
    // The program may end while it handles the message: no answer then.
    SendMessageTimeoutW(window, WM_ENDSESSION, ending, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &ignored);
}

class SessionEndTest : public ProgramTestWithParam<Target> {
protected:
    HWND TargetWindow(HWND dialog) const { return GetParam() == Target::Dialog ? dialog : app.ApplicationWindow(); }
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

// How the program is told to end while the About box is open: a quit message
// to its thread, the session's end to the box or to the application window.
enum class Ending { QuitMessage, SessionEndToAboutBox, SessionEndToApplicationWindow };

std::string EndingName(Ending ending)
{
    switch (ending) {
    case Ending::QuitMessage: return "QuitMessage";
    case Ending::SessionEndToAboutBox: return "SessionEndToAboutBox";
    default: return "SessionEndToApplicationWindow";
    }
}

void PrintTo(Ending ending, std::ostream* out) { *out << EndingName(ending); }

class EndWhileAboutOpenTest : public ProgramTestWithParam<Ending> {
protected:
    // A window handle as the relay trace writes it.
    static std::string Handle(HWND window)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
        return text;
    }

    // The desktop asks, then tells that the session ends.
    static void EndSessionAt(HWND window)
    {
        EXPECT_NE(Query(window), 0) << "the program objects to the session's end";
        EndSession(window, TRUE);
    }
};

TEST_P(EndWhileAboutOpenTest, EndsWithoutAskingAgain)
{
    HWND question = nullptr;
    HWND about = StartAndOpenAbout(question);
    ASSERT_NE(about, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(about, kClose));
    std::vector<HWND> questionWindows = ChildWindows(question);
    questionWindows.push_back(question);
    const size_t seen = app.Events().size();

    switch (GetParam()) {
    case Ending::QuitMessage:
        ASSERT_TRUE(PostThreadMessageW(app.MainThreadId(), WM_QUIT, 0, 0));
        break;
    case Ending::SessionEndToAboutBox:
        EndSessionAt(about);
        break;
    case Ending::SessionEndToApplicationWindow:
        ASSERT_NE(app.ApplicationWindow(), nullptr);
        EndSessionAt(app.ApplicationWindow());
        break;
    }
    ExpectAnswered(false);

    // The program's own ShowWindow calls: none shows the question after the
    // About box came up.
    const std::string aboutShown = Handle(about) + ",00000005";
    bool aboutUp = false;
    std::vector<std::string> afterwards;
    for (const TracedCall& call : app.CallsTo("user32.ShowWindow")) {
        if (call.thread != app.MainThreadId()) continue;
        if (aboutUp) afterwards.push_back(call.arguments);
        aboutUp |= call.arguments == aboutShown;
    }
    ASSERT_TRUE(aboutUp) << "the About box's ShowWindow is not in the trace";
    for (const std::string& arguments : afterwards)
        EXPECT_FALSE(arguments.rfind(Handle(question), 0) == 0 && arguments != Handle(question) + ",00000000")
            << "the question was shown again: ShowWindow(" << arguments << ")";

    // Nor did the focus come back to it, as far as Wine tells.
    PumpPending();
    int focused = 0;
    for (size_t i = seen; i < app.Events().size(); ++i)
        for (HWND window : questionWindows)
            if (app.Events()[i].event == EVENT_OBJECT_FOCUS && app.Events()[i].window == window) ++focused;
    EXPECT_EQ(focused, 0) << "the question got the focus again before the end";
}

INSTANTIATE_TEST_SUITE_P(Endings, EndWhileAboutOpenTest,
                         ::testing::Values(Ending::QuitMessage, Ending::SessionEndToAboutBox,
                                           Ending::SessionEndToApplicationWindow),
                         [](const auto& info) { return EndingName(info.param); });

} // namespace
} // namespace e2e
