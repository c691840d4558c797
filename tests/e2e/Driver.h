#pragma once
// Starts Nemusuzu.exe and drives it from outside, as a user or the desktop would.
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "Win32Handles.h"

namespace e2e {

// Milliseconds. Programs start in about a second under Wine here; the margin
// is for a busy machine. Every wait for something that must happen, a reply
// or a change on screen, takes this one bound: it ends as soon as the thing
// happens, so only a failure waits it out, and a shorter one would only make
// a loaded machine fail.
constexpr DWORD kTimeout = 15000;

// The bytes of a file from `offset` on; empty when it cannot be opened.
std::string ReadFileFrom(const std::wstring& path, long long offset = 0);

// A variable of the driver's environment; empty when it is not set.
std::wstring Environment(const wchar_t* name);

// Windows paths handed over by run-e2e.sh.
std::wstring ProgramPath();
std::wstring TraceLogPath();
// A program built beside the driver (the fault tests' probe and copies).
std::wstring BesideDriver(const std::wstring& name);

// Polls pred (pumping this thread's messages in between) until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeout = kTimeout);
// Handles what already waits in this thread's queue (WinEvents among it).
void PumpPending();

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
std::vector<HWND> ChildWindows(HWND parent);
RECT WindowRect(HWND window);
// Printable form of a text for failure messages (non-ASCII as \uXXXX).
std::string Printable(const std::wstring& text);

// One call that Wine's relay trace recorded.
struct TracedCall {
    DWORD thread;
    std::string function; // "user32.ExitWindowsEx"
    std::string arguments; // "00000000,00000000"
};

// Wine's relay trace of the whole run (the children write to the stderr they
// inherit from the driver, which run-e2e.sh sends to this file).
class RelayTrace {
public:
    // Everything written after the current end of the trace.
    void Mark();
    std::vector<TracedCall> CallsSinceMark() const;
    // The lines written since the mark that contain `needle`.
    std::vector<std::string> LinesSinceMark(const std::string& needle) const;

private:
    std::string ReadSinceMark() const;
    LONGLONG mark_ = 0;
};

struct Key {
    WORD vk;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};
std::string KeyName(const Key& key);

// The clipboard's Unicode text, read as another program reads it.
std::wstring ClipboardText();

// An accessibility event raised on the child's thread (EVENT_OBJECT_FOCUS and
// the like), seen through an out-of-context WinEvent hook. Wine raises no
// show or hide events, but the focus leaving a dialog tells that it was hidden.
struct WinEvent {
    DWORD event;
    HWND window;
};

// One run of a child program (Nemusuzu.exe unless another is given) with a
// given command line, its windows and its trace seen from outside.
class ChildProgram {
public:
    ChildProgram() = default;
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    // Ends a child a failed test left behind.
    ~ChildProgram();

    // commandLine reaches the child unchanged; the module is ProgramPath()
    // unless another is given.
    void Start(const std::wstring& commandLine, const std::wstring& module = {});
    // Start with the module's quoted full path followed by arguments.
    void StartWithArguments(const std::wstring& arguments, const std::wstring& module = {});

    DWORD ProcessId() const { return child_.processId; }
    HANDLE Process() const { return child_.process.Get(); }
    DWORD MainThreadId() const { return child_.threadId; }
    bool Running() const;
    // Ends the child if it still runs (a failed test's leftover).
    void Terminate();
    // Waits for the end; false when the child is still running after the timeout.
    bool WaitForExit(DWORD timeout = kTimeout);
    DWORD ExitCode() const;

    std::vector<HWND> TopLevelWindows() const;
    HWND ApplicationWindow() const;
    // The visible confirmation dialog (class #32770), or null.
    HWND VisibleDialog() const;
    HWND WaitForDialog(DWORD timeout = kTimeout) const;

    // The events seen so far; they arrive while WaitUntil runs.
    const std::vector<WinEvent>& Events() const;
    // How often the focus went to a window of the program outside the dialog.
    int FocusEventsOutside(HWND dialog) const;

    // The calls to ExitWindowsEx the child's main thread made since Start, read
    // once the child has ended.
    std::vector<TracedCall> LogOffRequests() const;
    // The calls to `function` ("shell32.ShellExecuteW") traced since Start;
    // the child may still run, so a call may not have reached the trace yet.
    std::vector<TracedCall> CallsTo(const std::string& function) const;
    // Lines of Wine's debug output since Start that the child's main thread
    // wrote and that contain `needle`.
    std::vector<std::string> TraceLines(const std::string& needle) const;

private:
    OwnedProcess child_;
    RelayTrace trace_;
    HWINEVENTHOOK hook_ = nullptr;
};

// The dialog's buttons in creation order, which is also their left-to-right order.
std::vector<HWND> Buttons(HWND dialog);
HWND ButtonWithText(HWND dialog, const std::wstring& text);
// The window with the keyboard focus on the dialog's thread.
HWND FocusedWindow(HWND dialog);
bool HasDefaultFrame(HWND button);

// A message box of the process (Wine's: a dialog with its text in the static
// 0xFFFF), or null.
HWND VisibleMessageBox(const ChildProgram& app);
// The picture control (SS_ICON) of a dialog, or null.
HWND IconControl(HWND dialog);
// Waits until the screen inside `box` shows the system icon `icon`
// (IDI_QUESTION, IDI_HAND) pixel for pixel, drawn at the box's size over
// the dialog face colour; `differing` tells by how many pixels it did not.
bool WaitForSystemIcon(const RECT& box, LPCWSTR icon, int& differing, DWORD timeout = kTimeout);

// Brings the dialog to the foreground and types the key there. SendInput goes
// through the same input queue as a keyboard, so the dialog sees real key
// states (Alt, Shift) and does its own translation, as for a user.
void Press(HWND dialog, const Key& key);
// Types the key wherever the keyboard goes now, bringing nothing forward.
void Type(const Key& key);

} // namespace e2e
