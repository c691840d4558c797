// Notifications from another program that name a window of that program (or
// one of ours that is no control): the question must reach none of its
// objects through them, and must go on answering.
#include "ProgramTest.h"

namespace e2e {
namespace {

class ForeignMessageTest : public ProgramTest {};

TEST_F(ForeignMessageTest, NotificationsNamingOtherWindowsChangeNothing)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // A window of ours with junk in its user data, where the program keeps
    // nothing; and the program's own application window.
    HWND junk = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(junk, nullptr);
    SetWindowLongPtrW(junk, GWLP_USERDATA, 0x41414141);
    const struct {
        const char* name;
        HWND window;
    } cases[] = {{"a window of another program with junk user data", junk},
                 {"the program's application window", app.ApplicationWindow()}};
    for (const auto& c : cases) {
        ASSERT_NE(c.window, nullptr) << c.name;
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(1234, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(c.window), SMTO_NORMAL, kTimeout, &answer))
            << c.name;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 1234;
        item.hwndItem = c.window;
        EXPECT_TRUE(SendMessageTimeoutW(dialog, WM_DRAWITEM, 1234, reinterpret_cast<LPARAM>(&item), SMTO_NORMAL,
                                        kTimeout, &answer))
            << c.name;
        EXPECT_TRUE(app.Running()) << c.name;
        EXPECT_EQ(app.VisibleDialog(), dialog) << c.name;
    }
    DestroyWindow(junk);
    // Wine reports an exception that a window procedure raised and carries on.
    EXPECT_TRUE(app.TraceLines("err:seh").empty()) << app.TraceLines("err:seh").front();

    Press(dialog, {'N'});
    ExpectAnswered(false);
}

} // namespace
} // namespace e2e
