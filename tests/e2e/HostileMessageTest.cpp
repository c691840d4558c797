// Messages that only Windows or the dialog manager send, sent or posted by
// another program with parameters of its choosing, and the window's user data
// rewritten. Each dialog must change nothing, fault nothing and go on answering.
#include <ostream>
#include <string>
#include <tuple>
#include "ProgramTest.h"

namespace e2e {
namespace {

enum class Target { Question, AboutBox };
// Sent or posted as `message`; or written into the window's user data
// (DWLP_USER), which any program can do.
enum class Delivery { Sent, Posted, UserData };

// What lParam is.
enum class Pointer {
    Null,
    Garbage,
    // Memory of the program that held a rectangle and was freed again.
    FreedMemory,
    // Memory of the program holding a rectangle Windows could have suggested
    // (the window's own, moved a little and scaled to 150 %), so that only
    // the check under test stands between it and a new layout.
    SuggestedRect,
    // The same, on no monitor.
    RectOffScreen,
};

struct HostileCase {
    const char* name;
    Delivery delivery;
    UINT message;
    WPARAM wParam;
    Pointer pointer;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(Target target, std::ostream* out) { *out << (target == Target::Question ? "Question" : "AboutBox"); }

constexpr WPARAM Dpi(int dpi) { return MAKEWPARAM(dpi, dpi); }

const HostileCase kCases[] = {
    {"InitDialogSentWithNull", Delivery::Sent, WM_INITDIALOG, 0, Pointer::Null},
    {"InitDialogSentWithGarbage", Delivery::Sent, WM_INITDIALOG, 0, Pointer::Garbage},
    {"InitDialogPostedWithGarbage", Delivery::Posted, WM_INITDIALOG, 0, Pointer::Garbage},
    {"UserDataOverwrittenWithGarbage", Delivery::UserData, 0, 0, Pointer::Garbage},
    {"DpiChangePostedWithGarbage", Delivery::Posted, WM_DPICHANGED, Dpi(144), Pointer::Garbage},
    {"DpiChangePostedWithSuggestedRect", Delivery::Posted, WM_DPICHANGED, Dpi(144), Pointer::SuggestedRect},
    {"DpiChangeSentWithDpi0", Delivery::Sent, WM_DPICHANGED, Dpi(0), Pointer::SuggestedRect},
    {"DpiChangeSentWithDpi1", Delivery::Sent, WM_DPICHANGED, Dpi(1), Pointer::SuggestedRect},
    {"DpiChangeSentWithDpi65535", Delivery::Sent, WM_DPICHANGED, Dpi(65535), Pointer::SuggestedRect},
    {"DpiChangeSentWithGarbage", Delivery::Sent, WM_DPICHANGED, Dpi(144), Pointer::Garbage},
    {"DpiChangeSentWithFreedMemory", Delivery::Sent, WM_DPICHANGED, Dpi(144), Pointer::FreedMemory},
    {"DpiChangeSentWithRectOffScreen", Delivery::Sent, WM_DPICHANGED, Dpi(144), Pointer::RectOffScreen},
    {"Maximize", Delivery::Sent, WM_SYSCOMMAND, SC_MAXIMIZE, Pointer::Null},
    {"Minimize", Delivery::Sent, WM_SYSCOMMAND, SC_MINIMIZE, Pointer::Null},
};

using Param = std::tuple<Target, HostileCase>;

std::string CaseName(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(std::get<0>(info.param) == Target::Question ? "Question_" : "AboutBox_") +
           std::get<1>(info.param).name;
}

class HostileMessageTest : public ProgramTestWithParam<Param> {
protected:
    // A rectangle written into the program's memory, as any program of the
    // same user can write it there.
    LPARAM RectInProgram(const RECT& rect)
    {
        void* memory = VirtualAllocEx(app.Process(), nullptr, sizeof rect, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        EXPECT_NE(memory, nullptr);
        SIZE_T written = 0;
        EXPECT_TRUE(memory && WriteProcessMemory(app.Process(), memory, &rect, sizeof rect, &written));
        return reinterpret_cast<LPARAM>(memory);
    }

    LPARAM MakePointer(Pointer pointer, HWND target)
    {
        const RECT bounds = WindowRect(target);
        const RECT suggested{bounds.left + 20, bounds.top + 10,
                             bounds.left + 20 + MulDiv(bounds.right - bounds.left, 144, 96),
                             bounds.top + 10 + MulDiv(bounds.bottom - bounds.top, 144, 96)};
        switch (pointer) {
        case Pointer::Null:
            return 0;
        case Pointer::Garbage:
            return 0x12345678;
        case Pointer::SuggestedRect:
            return RectInProgram(suggested);
        case Pointer::RectOffScreen:
            return RectInProgram(RECT{-30000, -30000, -29700, -29880});
        case Pointer::FreedMemory: {
            const LPARAM freed = RectInProgram(suggested);
            EXPECT_TRUE(VirtualFreeEx(app.Process(), reinterpret_cast<void*>(freed), 0, MEM_RELEASE));
            return freed;
        }
        }
        return 0;
    }

    void Deliver(HWND target)
    {
        const HostileCase& c = std::get<1>(GetParam());
        const LPARAM lParam = MakePointer(c.pointer, target);
        if (c.delivery == Delivery::UserData) {
            SetWindowLongPtrW(target, DWLP_USER, lParam);
            return;
        }
        if (c.delivery == Delivery::Posted) {
            EXPECT_TRUE(PostMessageW(target, c.message, c.wParam, lParam));
            return;
        }
        DWORD_PTR answer = 0;
        // A dialog that faulted in the handler may never answer.
        SendMessageTimeoutW(target, c.message, c.wParam, lParam, SMTO_NORMAL, kTimeout, &answer);
    }

    // Tab moves the focus on: once that is seen, a posted message queued
    // before the key has been handled too (input comes after posted messages).
    void ExpectStillTakingKeys(HWND dialog)
    {
        HWND before = FocusedWindow(dialog);
        Press(dialog, kTab);
        EXPECT_TRUE(WaitUntil([&] {
            HWND focus = FocusedWindow(dialog);
            return focus && focus != before && IsChild(dialog, focus);
        })) << "Tab did not move the focus; " << DialogState(dialog);
    }

    // The window where it was, as large as it was, shown and not minimised,
    // and no fault raised in the program.
    void ExpectUnchanged(HWND window, const RECT& before, const char* what)
    {
        EXPECT_TRUE(app.Running()) << what << ": the program ended";
        EXPECT_TRUE(IsWindowVisible(window)) << what << " is hidden";
        EXPECT_FALSE(IsIconic(window)) << what << " is minimised";
        EXPECT_FALSE(IsZoomed(window)) << what << " is maximised";
        const RECT after = WindowRect(window);
        EXPECT_TRUE(EqualRect(&before, &after))
            << what << " went from " << before.left << "," << before.top << " " << before.right - before.left << "x"
            << before.bottom - before.top << " to " << after.left << "," << after.top << " "
            << after.right - after.left << "x" << after.bottom - after.top;
        const auto faults = app.TraceLines("err:seh");
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
};

TEST_P(HostileMessageTest, ChangesNothingAndTheDialogsStillAnswer)
{
    if (std::get<0>(GetParam()) == Target::Question) {
        HWND question = StartAndWaitForDialog();
        ASSERT_NE(question, nullptr);
        const RECT before = WindowRect(question);
        Deliver(question);
        ExpectStillTakingKeys(question);
        ExpectUnchanged(question, before, "the question");
        // There and back through the About box: shown again as it was.
        Press(question, kTab);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
        HWND box = PressAbout(question);
        ASSERT_NE(box, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(box, kClose));
        Press(box, kEnter);
        ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
        ExpectUnchanged(question, before, "the question shown again");
        Press(question, kEscape);
    } else {
        HWND question = nullptr;
        HWND box = StartAndOpenAbout(question);
        ASSERT_NE(box, nullptr);
        const RECT before = WindowRect(box);
        Deliver(box);
        ExpectStillTakingKeys(box);
        ExpectUnchanged(box, before, "the About box");
        EXPECT_FALSE(IsWindowVisible(question)) << "the question came back while the About box is open";
        Press(box, {'C', false, true});
        ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
        EXPECT_FALSE(IsIconic(question));
        Press(question, kEscape);
    }
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HostileMessageTest,
                         ::testing::Combine(::testing::Values(Target::Question, Target::AboutBox),
                                            ::testing::ValuesIn(kCases)),
                         CaseName);

} // namespace
} // namespace e2e
