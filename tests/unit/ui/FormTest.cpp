/*
 * Drives forms through real window messages and checks how a modal display starts, ends and can be
 * repeated. ShowModal blocks until the display is over, so the tests queue their input beforehand
 * or act from OnShow, OnClick or a probe inside the loop, and judge the noted values afterwards.
 * The application object and its error handler are shared by all tests, so the fixture saves the
 * handler and puts it back. Further tests cover failing handlers, notifications that name other
 * windows, a close sent by another process and deferred release.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <stdexcept>
#include "Application.h"
#include "Exception.h"
#include "Button.h"
#include "Form.h"
#include "UiTestSupport.h"
#include "Win32Handles.h"

namespace {

// Reports its own destruction through the caller's flag, which therefore has to outlive the form.
class TrackedForm : public TForm {
public:
    TrackedForm(TComponent* owner, bool& destroyed) : TForm(owner), destroyed_(destroyed) {}
    ~TrackedForm() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedOnException = Application->OnException;
        form = new TForm(Application);
        form->SetClientSize(300, 120);
        yes = AddButton(mrYes, 10);
        no = AddButton(mrNo, 100);
        // Escape will press this button, so it gives mrNo, while closing the frame gives mrCancel;
        // the different results tell the two ways apart.
        form->SetCancelButton(no);
    }
    void TearDown() override
    {
        delete form;
        Application->OnException = savedOnException;
        // Comes last, so that messages still in the thread's queue do not run into the next test.
        PumpMessages();
    }
    TButton* AddButton(int result, int left)
    {
        // The form is passed as the owner, so it frees the button and the fixture never deletes
        // one.
        auto* button = new TButton(form, form);
        button->SetModalResult(result);
        button->SetBounds(left, 60, 75, 25);
        return button;
    }

    std::function<void(const std::exception&)> savedOnException;
    TForm* form = nullptr;
    TButton* yes = nullptr;
    TButton* no = nullptr;
};

} // namespace

TEST_F(FormTest, ButtonClickEndsModalDisplayWithItsResult)
{
    // Waits in the queue until the modal loop runs, since nothing after ShowModal is reached
    // before the display ends.
    PostClick(no);
    EXPECT_EQ(form->ShowModal(), mrNo);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

TEST_F(FormTest, FrameCloseGivesCancelEscapePressesCancelButton)
{
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // Escape reaches the dialog as IDCANCEL without a control.
    PostMessageW(form->Handle(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(form->ShowModal(), mrNo);
    form->SetCancelButton(nullptr);
    // Without a cancel button Escape has no effect, so the display lasts until the click queued
    // behind it. A result other than mrYes would mean that Escape ended it.
    PostMessageW(form->Handle(), WM_COMMAND, IDCANCEL, 0);
    PostClick(yes);
    EXPECT_EQ(form->ShowModal(), mrYes);
}

TEST_F(FormTest, FocusAndPositionAreKeptBetweenShowings)
{
    PostMessageW(form->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(no->Handle()), TRUE);
    PostClick(yes);
    // The click does not move the focus; the message above did.
    EXPECT_EQ(form->ShowModal(), mrYes);
    // Moves the form while it is hidden; the next showing must not place it anew.
    SetWindowPos(form->Handle(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    HWND focusWhileShown = nullptr;
    RECT boundsWhileShown{};
    // Posts the click only once the second showing is under way; its handler then notes focus and
    // place while the form is still visible.
    form->OnShow = [&](TObject*) {
        PostMessageW(form->Handle(), WM_NULL, 0, 0);
        PostClick(yes);
    };
    // Read the state from inside the loop, once the form is visible.
    yes->OnClick = [&](TObject*) {
        focusWhileShown = GetFocus();
        boundsWhileShown = form->BoundsRect();
    };
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(focusWhileShown, no->Handle());
    EXPECT_EQ(boundsWhileShown.left, 40);
    EXPECT_EQ(boundsWhileShown.top, 50);
    // The focused push button carries the default frame.
    EXPECT_EQ(SendMessageW(no->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
}

TEST_F(FormTest, FirstShowingFocusesFirstTabStop)
{
    HWND focus = nullptr;
    // The focus is read in the click handler, because the form loses it once it is hidden.
    yes->OnClick = [&](TObject*) { focus = GetFocus(); };
    PostClick(yes);
    form->ShowModal();
    EXPECT_EQ(focus, yes->Handle());
}

TEST_F(FormTest, QuitMessageEndsDisplayAndIsPostedAgain)
{
    PostQuitMessage(3);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
    MSG msg;
    // The modal loop took the quit message to end itself, so it must post it again for the loop
    // outside, with the exit code 3 unchanged. Removing it here also keeps it from ending the next
    // test's display.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

namespace {

// Answers each message box of this thread as it comes up, noting its text.
class MessageBoxAnswerer : public ModalLoopProbe {
public:
    // The callback uses texts, which is built after the base class, so it must not run before this
    // constructor has finished.
    MessageBoxAnswerer()
        : ModalLoopProbe([this] {
              EnumThreadWindows(GetCurrentThreadId(), &AnswerOne, reinterpret_cast<LPARAM>(&texts));
              return false;   // keeps watching for the next box
          })
    {
    }
    std::vector<std::wstring> texts;

private:
    static BOOL CALLBACK AnswerOne(HWND window, LPARAM texts)
    {
        HWND text = GetDlgItem(window, 0xFFFF);
        // A hidden window, or one without this control, is not an open message box and is passed
        // over.
        if (!IsWindowVisible(window) || !text) return TRUE;
        wchar_t buffer[256] = {};
        GetWindowTextW(text, buffer, 256);
        reinterpret_cast<std::vector<std::wstring>*>(texts)->emplace_back(buffer);
        // Posted, so that the box closes only after the enumeration is over.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
};

} // namespace

// An error of any kind that reaches a window's handler is reported there and
// goes no further, even when the report fails too; the display goes on.
TEST_F(FormTest, ErrorsInHandlersNeverLeaveThem)
{
    // Each row says which handlers fail and what must come of it. In the first, the show and the
    // click handler both fail, which makes two reports, and the click's text is the last. In the
    // third, the report itself throws, so a message box has to step in.
    const struct {
        const char* name;
        bool showFails;
        void (*click)();
        bool reportFails;
        int reports;
        std::string lastReported;
        std::wstring boxText;
    } cases[] = {{"errors of the standard family, from the show and the click handler", true,
                  [] { throw std::runtime_error("click failed"); }, false, 2, "click failed", L""},
                 {"an error from outside the standard family", false, [] { throw 42; }, false, 1, "Unknown error", L""},
                 {"a report that fails itself", false, [] { throw 42; }, true, 1, "Unknown error", L"Runtime error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reports = 0;
        std::string reported;
        Application->OnException = [&](const std::exception& e) {
            // Counted before the handler may throw, so that a failing report counts as well.
            ++reports;
            reported = e.what();
            if (c.reportFails) throw std::runtime_error("report failed");
        };
        form->OnShow = [&](TObject*) {
            if (c.showFails) throw Exception("show failed");
        };
        yes->OnClick = [&](TObject*) { c.click(); };
        // Made anew for each case, so that its texts hold only this case's boxes.
        const MessageBoxAnswerer answerer;
        PostClick(yes);   // the modal result is set before the handler runs
        EXPECT_EQ(form->ShowModal(), mrYes);
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(reported, c.lastReported);
        // An empty text in the table means that no box may appear, not a box without text.
        const std::vector<std::wstring> boxes = c.boxText.empty() ? std::vector<std::wstring>{}
                                                                   : std::vector<std::wstring>{c.boxText};
        EXPECT_EQ(answerer.texts, boxes);
    }
}

namespace {

LONG gAccessViolations = 0;

// Vectored handlers run before any handler in the code that faulted, so a violation is counted
// even where that code would catch it. Continuing the search leaves the outcome as it would be
// without this function.
LONG CALLBACK CountAccessViolation(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++gAccessViolations;
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// Any program can send the form a notification that names a window of its
// own; only the form's own controls may be reached through one.
TEST_F(FormTest, NotificationsNamingOtherWindowsReachNoControl)
{
    HWND junk = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(junk, nullptr);
    // Looks like an address to code that takes a window's user data for a control, but no control
    // lies there.
    SetWindowLongPtrW(junk, GWLP_USERDATA, 0x41414141);
    HWND destroyed = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Leaves a handle that was valid once and now names no window.
    DestroyWindow(destroyed);
    int clicks = 0;
    yes->OnClick = no->OnClick = [&](TObject*) { ++clicks; };

    const struct {
        const char* name;
        HWND window;
    } cases[] = {{"junk in its user data", junk},
                 {"the application window, whose user data is the application", Application->Handle()},
                 {"a destroyed window", destroyed}};
    gAccessViolations = 0;
    // Installed only around the messages under test and removed after them, so that it counts
    // nothing else.
    PVOID handler = AddVectoredExceptionHandler(1, &CountAccessViolation);
    for (const auto& c : cases) {
        // Each window is named in two ways, by a click and by a request to draw, as the form looks
        // for a control in both.
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(1234, BN_CLICKED), reinterpret_cast<LPARAM>(c.window));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 1234;
        item.hwndItem = c.window;
        SendMessageW(form->Handle(), WM_DRAWITEM, 1234, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(gAccessViolations, 0) << c.name;
        EXPECT_EQ(clicks, 0) << c.name;
        EXPECT_EQ(form->ModalResult(), mrNone) << c.name;
    }
    RemoveVectoredExceptionHandler(handler);
    DestroyWindow(junk);

    // The form's own button still answers.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(yes->Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(yes->Handle()));
    EXPECT_EQ(clicks, 1);
}

// A message sent from another program is handled inside GetMessageW, which
// does not return for it: a close sent while nothing else is queued must
// still end the display.
TEST_F(FormTest, CloseSentFromAnotherProgramEndsTheDisplay)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    PROCESS_INFORMATION sender{};
    // Starting the sender from here makes sure that the form has its handle and is being shown
    // when the close arrives.
    form->OnShow = [&](TObject*) {
        wchar_t handle[16] = {};
        wsprintfW(handle, L"%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(form->Handle())));
        // The test program starts itself, with a switch and the form's handle in hex. The line is
        // kept in a string of its own because CreateProcessW may write to the buffer it is given.
        std::wstring line = L"\"" + std::wstring(self) + L"\" --send-close " + handle;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &sender));
    };
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // Takes over the handles of the new process; if it could not be started they are still null,
    // which the next check catches.
    const OwnedProcess owned(sender);
    ASSERT_TRUE(owned.process);
    WaitForSingleObject(owned.process.Get(), 30000);
    // Starts at a value other than 0, so that a failed query is not taken for success; a sender
    // still running after 30 seconds does not give 0 either.
    DWORD code = 2;
    GetExitCodeProcess(owned.process.Get(), &code);
    EXPECT_EQ(code, 0u) << "the display went on until the sender posted a message of its own";
}

TEST(FormRelease, IsDeferredAndSafeTwiceAndAfterOwnerFreedIt)
{
    bool destroyed = false;
    auto* form = new TrackedForm(Application, destroyed);
    form->Release();
    // A second request before the first is handled must not free the form twice.
    form->Release();
    EXPECT_FALSE(destroyed);
    PumpMessages();
    EXPECT_TRUE(destroyed);

    bool second = false;
    auto* other = new TrackedForm(Application, second);
    // Leaves a request waiting for a form that is gone by the time the queue is emptied.
    other->Release();
    delete other;   // freed before the request is handled
    EXPECT_TRUE(second);
    PumpMessages(); // must not touch the freed form
}

TEST(FormScale, LayoutFollowsScreenResolution)
{
    TForm form(nullptr);
    // 96 is the base resolution, so scaling it gives the form's own: 120 at 120 DPI.
    EXPECT_EQ(form.Scale(96), form.PixelsPerInch());
    EXPECT_EQ(form.Scale(0), 0);
}

// However a display ends, the windows it disabled are enabled again and the
// form is neither visible nor modal, so that it can be shown again.
class ModalStateAfterAFailure : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // A second visible top-level window of this thread, of the kind a modal display has to
        // disable while it lasts.
        other = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(other);
        FormTest::TearDown();
    }
    // Called from inside the loop.
    void NoteWhetherOtherIsDisabled() { otherDisabledWhileShown = !IsWindowEnabled(other); }
    void ExpectModalStateUndone()
    {
        // Shows that the window really was disabled; otherwise finding it enabled afterwards would
        // prove nothing.
        EXPECT_TRUE(otherDisabledWhileShown);
        EXPECT_TRUE(IsWindowEnabled(other));
        EXPECT_FALSE(IsWindowVisible(form->Handle()));

        // The failing handlers are taken away first, so that the second display tests only what
        // state the first one left behind.
        Application->OnException = savedOnException;
        form->OnShow = nullptr;
        PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(form->ShowModal(), mrCancel) << "the form can be shown again";
    }
    static void SetControlKeyDown(bool down)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        // The high bit of a key's byte says that it is down. The state belongs to this thread, so
        // the real keyboard is not touched.
        keys[VK_CONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    HWND other = nullptr;
    bool otherDisabledWhileShown = false;
};

TEST_F(ModalStateAfterAFailure, ShowHandlerFailsAndTheErrorIsReported)
{
    int reports = 0;
    Application->OnException = [&](const std::exception&) { ++reports; };
    // The error is reported and the display goes on, so the probe still has to close the form.
    form->OnShow = [](TObject*) { throw Exception("show failed"); };
    FromInsideTheLoop probe([&] {
        NoteWhetherOtherIsDisabled();
        PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(reports, 1);
    ExpectModalStateUndone();
}

TEST_F(ModalStateAfterAFailure, CopyHandlerFailsAndTheReportPassesTheErrorOn)
{
    int reports = 0;
    Application->OnException = [&](const std::exception&) {
        ++reports;
        // Throws the error being handled once more, which works only because the report is made
        // from inside a catch. ShowModal must then undo its state on the way out and let the error
        // through.
        throw;
    };
    form->OnCopy = [](TObject*) { throw Exception("copy failed"); };
    FromInsideTheLoop probe([&] {
        NoteWhetherOtherIsDisabled();
        // Ctrl held, as the loop reads it; C pressed on the form.
        SetControlKeyDown(true);
        PostMessageW(form->Handle(), WM_KEYDOWN, 'C', 0);
    });
    EXPECT_THROW(form->ShowModal(), Exception);
    // Released before the checks, as they show the form again and its loop would still read Ctrl
    // as held.
    SetControlKeyDown(false);
    EXPECT_EQ(reports, 1);
    ExpectModalStateUndone();
}
