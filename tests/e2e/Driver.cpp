/*
 * Starts a child program and observes it from outside through its windows, its accessibility
 * events and Wine's relay trace. ChildProgram::Start marks the trace, installs an event hook and
 * creates the process; later queries read only what came after that point. Events go through the
 * file-wide g_events and g_childThread, so they arrive only while this thread pumps messages,
 * which WaitUntil does between polls. Window lookups take a fresh snapshot on each call, so
 * callers wrap them in WaitUntil when a window has yet to appear. Keys go in through SendInput,
 * and the outcome is then polled the same way.
 */
#include "Driver.h"
#include <gtest/gtest.h>
#include <cstdio>
#include "GdiHandles.h"

namespace e2e {

std::wstring Environment(const wchar_t* name)
{
    // 32768 characters is the largest size Windows allows for a variable, terminator included.
    std::wstring value(32768, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    // On success n excludes the terminator and is below the buffer size. Zero means unset or
    // empty, and a value that doesn't fit returns the size it needs; both end as an empty string.
    value.resize(n < value.size() ? n : 0);
    return value;
}

namespace {

// WinEvent callbacks carry no context; one child runs at a time.
std::vector<WinEvent> g_events;
// Start sets this right after creating the child; until then the callback compares against the
// previous child's thread.
DWORD g_childThread = 0;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD thread, DWORD)
{
    // The hook reports every other process, so the thread id picks out the child. Events without a
    // window are dropped, which lets readers of the list use the handle unchecked.
    if (thread == g_childThread && window) g_events.push_back({event, window});
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Builds one key transition. The scan code is filled in beside the virtual key because a real
// keyboard delivers both.
INPUT KeyInput(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    switch (vk) {
    // The arrow keys share scan codes with the numeric keypad; the extended flag is what marks
    // them as the separate arrow keys.
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    default:
        break;
    }
    if (up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
    return input;
}

} // namespace

std::wstring ProgramPath()
{
    // Read once and kept, so a change to the environment after the first call goes unnoticed.
    static const std::wstring path = Environment(L"NEMUSUZU_E2E_PROGRAM");
    return path;
}

std::wstring TraceLogPath()
{
    static const std::wstring path = Environment(L"NEMUSUZU_E2E_TRACE");
    return path;
}

std::wstring BesideDriver(const std::wstring& name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring driver = path;
    // The + 1 keeps the separator: C:\t\d.exe has its last one at index 4, so the first 5
    // characters, C:\t\, precede the name. Without a separator npos + 1 wraps to 0 and the name
    // stands alone.
    return driver.substr(0, driver.find_last_of(L"\\/") + 1) + name;
}

void PumpPending()
{
    // WinEvent callbacks arrive while this thread handles its messages.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool WaitUntil(const std::function<bool()>& pred, DWORD timeout)
{
    const ULONGLONG deadline = GetTickCount64() + timeout;
    for (;;) {
        // The predicate is tested before the clock, so it runs at least once even with a timeout
        // of 0, and once more after the last pump.
        if (pred()) return true;
        if (GetTickCount64() >= deadline) return false;
        // With no handles this is a sleep of at most 20 ms that an arriving message cuts short.
        // The cap matters because a change in another process need not send this thread anything.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpPending();
    }
}

std::wstring WindowText(HWND window)
{
    std::wstring text(1024, L'\0');
    // The call returns the length without the terminator, so a failure gives an empty string and a
    // text beyond 1023 characters is cut.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassName(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Direct children only, in sibling order; grandchildren are not visited.
std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

RECT WindowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

std::string Printable(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            // A backslash, u, four digits and the terminator take 7 bytes, as wchar_t has 16 bits
            // on Windows.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

void RelayTrace::Mark()
{
    // The trace is still open for writing elsewhere, so the open must share write access or it
    // would fail.
    const UniqueKernelHandle file(CreateFileW(TraceLogPath().c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file) << "no relay trace at " << Printable(TraceLogPath());
    LARGE_INTEGER size{};
    GetFileSizeEx(file.Get(), &size);
    mark_ = size.QuadPart;
}

// Reads up to the end as it stands at that moment, so a file still being written may end in a
// partial line. An offset at or past the end gives an empty string.
std::string ReadFileFrom(const std::wstring& path, long long offset)
{
    const UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    LARGE_INTEGER from{};
    from.QuadPart = offset;
    SetFilePointerEx(file.Get(), from, nullptr, FILE_BEGIN);
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
}

std::string RelayTrace::ReadSinceMark() const
{
    return ReadFileFrom(TraceLogPath(), mark_);
}

std::vector<std::string> RelayTrace::LinesSinceMark(const std::string& needle) const
{
    std::vector<std::string> lines;
    const std::string text = ReadSinceMark();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts; start then moves past the end and the loop
        // stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find(needle) != std::string::npos) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<TracedCall> RelayTrace::CallsSinceMark() const
{
    // Lines look like "0024:Call user32.ExitWindowsEx(00000000,00000000) ret=7b4...",
    // the prefix being the calling thread's id.
    std::vector<TracedCall> calls;
    const std::string text = ReadSinceMark();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t call = line.find(":Call ");
        // Lines that record a return, or other debug output, lack this marker and are passed over.
        if (call == std::string::npos) continue;
        const size_t open = line.find('(', call);
        const size_t close = line.find(')', open);
        if (open == std::string::npos || close == std::string::npos) continue;
        // Takes the digits between the marker and the nearest colon before it. For 0024:Call
        // user32.ExitWindowsEx( the marker is at 4 and no colon precedes it, so the id is 0024, or
        // 36; the name starts at 10 and runs 20 characters to the bracket at 30.
        const size_t idStart = line.rfind(':', call - 1);
        const std::string id = line.substr(idStart == std::string::npos ? 0 : idStart + 1,
                                           call - (idStart == std::string::npos ? 0 : idStart + 1));
        calls.push_back({static_cast<DWORD>(std::strtoul(id.c_str(), nullptr, 16)),
                         line.substr(call + 6, open - call - 6), line.substr(open + 1, close - open - 1)});
    }
    return calls;
}

std::wstring ClipboardText()
{
    std::wstring text;
    // Another program may hold the clipboard open; the result is then empty, just as when it has
    // no text.
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Copied while locked, because the clipboard owns the handle: it must not be freed
            // here nor used after CloseClipboard.
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::string KeyName(const Key& key)
{
    std::string name = key.ctrl ? "Ctrl+" : "";
    if (key.alt) name += "Alt+";
    if (key.shift) name += "Shift+";
    switch (key.vk) {
    case VK_RETURN: return name + "Enter";
    case VK_ESCAPE: return name + "Escape";
    case VK_SPACE: return name + "Space";
    case VK_TAB: return name + "Tab";
    case VK_LEFT: return name + "Left";
    case VK_RIGHT: return name + "Right";
    case VK_UP: return name + "Up";
    case VK_DOWN: return name + "Down";
    case VK_F4: return name + "F4";
    // Letters and digits have virtual-key codes equal to their ASCII characters, so Shift with 'N'
    // gives Shift+N.
    default: return name + static_cast<char>(key.vk);
    }
}

void ChildProgram::Terminate()
{
    if (!Running()) return;
    TerminateProcess(child_.process.Get(), 255);
    // TerminateProcess returns before the process is gone, so this waits up to five seconds for
    // the actual end.
    WaitForSingleObject(child_.process.Get(), 5000);
}

ChildProgram::~ChildProgram()
{
    if (child_.process) Terminate();
    // Tested apart from the process, since Start can fail after installing the hook and before the
    // child exists. Unhooking must happen on the thread that called Start.
    if (hook_) UnhookWinEvent(hook_);
}

void ChildProgram::Start(const std::wstring& commandLine, const std::wstring& module)
{
    const std::wstring program = module.empty() ? ProgramPath() : module;
    ASSERT_FALSE(child_.process) << "one start per object";
    ASSERT_FALSE(ProgramPath().empty()) << "NEMUSUZU_E2E_PROGRAM is not set";
    // Marked before the child is created, so its earliest trace lines fall after the mark.
    ASSERT_NO_FATAL_FAILURE(trace_.Mark());
    g_events.clear();
    // Every process's events, kept by the child's thread id: that id is known
    // only once the child exists, and events wait in this thread's queue until
    // WaitUntil takes them, so none from the child's start is lost.
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &OnWinEvent, 0, 0,
                            WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    ASSERT_NE(hook_, nullptr) << "SetWinEventHook failed";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line it is given, so it gets a modifiable copy.
    std::wstring line = commandLine;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info))
        << "CreateProcessW failed: " << GetLastError() << " for " << Printable(commandLine);
    child_ = OwnedProcess(info);
    // Must be set before this thread pumps messages again: the callback would discard queued
    // events of the child while the old id stands.
    g_childThread = child_.threadId;
}

void ChildProgram::StartWithArguments(const std::wstring& arguments, const std::wstring& module)
{
    const std::wstring program = module.empty() ? ProgramPath() : module;
    // The quotes keep a path with spaces together as the child's first argument.
    Start(L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments), module);
}

bool ChildProgram::Running() const
{
    // A zero timeout only polls the handle. An object that was never started counts as not
    // running, so WaitForExit returns true for it at once.
    return child_.process && WaitForSingleObject(child_.process.Get(), 0) == WAIT_TIMEOUT;
}

bool ChildProgram::WaitForExit(DWORD timeout)
{
    // Goes through WaitUntil instead of waiting on the handle, so that events keep being collected
    // meanwhile.
    return WaitUntil([this] { return !Running(); }, timeout);
}

DWORD ChildProgram::ExitCode() const
{
    // Stays 0 if the query fails. A child that still runs yields STILL_ACTIVE (259), so wait for
    // the exit first.
    DWORD code = 0;
    GetExitCodeProcess(child_.process.Get(), &code);
    return code;
}

std::vector<HWND> ChildProgram::TopLevelWindows() const
{
    std::vector<HWND> all, mine;
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&all));
    for (HWND window : all) {
        // A window destroyed since the enumeration leaves this at 0, which matches no child.
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == child_.processId) mine.push_back(window);
    }
    return mine;
}

HWND ChildProgram::ApplicationWindow() const
{
    for (HWND window : TopLevelWindows())
        if (ClassName(window) == L"NemusuzuApplication") return window;
    return nullptr;
}

HWND ChildProgram::VisibleDialog() const
{
    HWND found = nullptr;
    for (HWND window : TopLevelWindows()) {
        // Message boxes have this class too, so a lone error box is also returned.
        if (ClassName(window) != L"#32770" || !IsWindowVisible(window)) continue;
        if (found) return nullptr; // more than one: not the plain confirmation state
        found = window;
    }
    return found;
}

HWND ChildProgram::WaitForDialog(DWORD timeout) const
{
    HWND dialog = nullptr;
    // Stops early when the child ends, so null means either a timeout or an exit.
    WaitUntil([&] { return (dialog = VisibleDialog()) != nullptr || !Running(); }, timeout);
    return dialog;
}

// Refers to the shared list itself: pumping messages can grow it and the next Start empties it, so
// don't hold iterators across either.
const std::vector<WinEvent>& ChildProgram::Events() const { return g_events; }

// Counts only events already delivered; nothing is pumped here.
int ChildProgram::FocusEventsOutside(HWND dialog) const
{
    int n = 0;
    for (const WinEvent& e : g_events)
        if (e.event == EVENT_OBJECT_FOCUS && e.window != dialog && !IsChild(dialog, e.window)) ++n;
    return n;
}

std::vector<TracedCall> ChildProgram::LogOffRequests() const
{
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_FALSE(Running()) << "the trace is read once the program has ended";
    std::vector<TracedCall> requests;
    for (TracedCall& call : trace_.CallsSinceMark())
        if (call.function == "user32.ExitWindowsEx") requests.push_back(std::move(call));
    return requests;
}

// Matches the full module.function name exactly and doesn't filter by thread; a caller that cares
// compares each call's thread with MainThreadId().
std::vector<TracedCall> ChildProgram::CallsTo(const std::string& function) const
{
    std::vector<TracedCall> calls;
    for (TracedCall& call : trace_.CallsSinceMark())
        if (call.function == function) calls.push_back(std::move(call));
    return calls;
}

std::vector<std::string> ChildProgram::TraceLines(const std::string& needle) const
{
    // Wine starts each line with the writing thread's id in hexadecimal.
    char prefix[16];
    // Padded to four digits like the trace: thread 0x24 gives 0024: as prefix.
    std::snprintf(prefix, sizeof prefix, "%04lx:", static_cast<unsigned long>(child_.threadId));
    std::vector<std::string> lines;
    for (std::string& line : trace_.LinesSinceMark(needle))
        if (line.rfind(prefix, 0) == 0) lines.push_back(std::move(line));
    return lines;
}

std::vector<HWND> Buttons(HWND dialog)
{
    std::vector<HWND> buttons;
    // Window class names are case-insensitive, hence the comparison without case.
    for (HWND child : ChildWindows(dialog))
        if (_wcsicmp(ClassName(child).c_str(), L"Button") == 0) buttons.push_back(child);
    return buttons;
}

HWND ButtonWithText(HWND dialog, const std::wstring& text)
{
    for (HWND button : Buttons(dialog))
        if (WindowText(button) == text) return button;
    return nullptr;
}

HWND FocusedWindow(HWND dialog)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would see only this thread's own input state, so the dialog's thread is queried
    // instead.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool HasDefaultFrame(HWND button)
{
    // The button type is a number in the low bits, not a set of flags: BS_AUTOCHECKBOX is 3 and
    // contains the bit of BS_DEFPUSHBUTTON, 1, so the masked value must be equal.
    return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

HWND VisibleMessageBox(const ChildProgram& app)
{
    for (HWND window : app.TopLevelWindows())
        if (IsWindowVisible(window) && ClassName(window) == L"#32770" && GetDlgItem(window, 0xFFFF)) return window;
    return nullptr;
}

HWND IconControl(HWND dialog)
{
    for (HWND child : ChildWindows(dialog))
        if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0 &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return child;
    return nullptr;
}

bool WaitForSystemIcon(const RECT& box, LPCWSTR icon, int& differing, DWORD timeout)
{
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // Starts at the full area, 1024 for a 32 by 32 box, so that an early return doesn't look like
    // a match.
    differing = width * height;
    // A shared icon belongs to the system and must not be destroyed here.
    HICON reference = static_cast<HICON>(LoadImageW(nullptr, icon, IMAGE_ICON, width, height, LR_SHARED));
    if (!reference || width <= 0 || height <= 0) return false;
    const ScreenDC screen;
    const UniqueMemoryDC shot(CreateCompatibleDC(screen.Handle())), expected(CreateCompatibleDC(screen.Handle()));
    // Made compatible with the screen, because a fresh memory DC holds a monochrome bitmap and
    // would lose the colours.
    const UniqueBitmap shotBits(CreateCompatibleBitmap(screen.Handle(), width, height));
    const UniqueBitmap expectedBits(CreateCompatibleBitmap(screen.Handle(), width, height));
    // The bitmaps leave their DCs before either goes: owners end in reverse order.
    const SelectedObject shotSelected(shot.Get(), shotBits.Get());
    const SelectedObject expectedSelected(expected.Get(), expectedBits.Get());
    const RECT all{0, 0, width, height};
    // The icon has transparent parts, so the background has to be painted before it is drawn.
    FillRect(expected.Get(), &all, GetSysColorBrush(COLOR_BTNFACE));
    DrawIconEx(expected.Get(), 0, 0, reference, width, height, 0, nullptr, DI_NORMAL);
    return WaitUntil(
        [&] {
            // Copied anew on each poll, as the box may still be painting; after a timeout the
            // count describes the last copy.
            BitBlt(shot.Get(), 0, 0, width, height, screen.Handle(), box.left, box.top, SRCCOPY);
            differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (GetPixel(shot.Get(), x, y) != GetPixel(expected.Get(), x, y)) ++differing;
            return differing == 0;
        },
        timeout);
}

void Press(HWND dialog, const Key& key)
{
    // The request may be refused or take effect late, so its result is ignored and the wait below
    // decides.
    if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, kTimeout))
        << "the dialog did not come to the foreground for " << KeyName(key);
    ASSERT_NO_FATAL_FAILURE(Type(key));
}

// Modifiers go down before the key and come up after it in reverse order: Shift+Tab sends Shift
// down, Tab down, Tab up, Shift up.
void Type(const Key& key)
{
    std::vector<INPUT> inputs;
    if (key.ctrl) inputs.push_back(KeyInput(VK_CONTROL, false));
    if (key.alt) inputs.push_back(KeyInput(VK_MENU, false));
    if (key.shift) inputs.push_back(KeyInput(VK_SHIFT, false));
    inputs.push_back(KeyInput(key.vk, false));
    inputs.push_back(KeyInput(key.vk, true));
    if (key.shift) inputs.push_back(KeyInput(VK_SHIFT, true));
    if (key.alt) inputs.push_back(KeyInput(VK_MENU, true));
    if (key.ctrl) inputs.push_back(KeyInput(VK_CONTROL, true));
    // One call inserts the whole sequence, so no other input can fall between its keys. A count
    // below the requested one means input was blocked.
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size())
        << "SendInput failed for " << KeyName(key);
}

} // namespace e2e
