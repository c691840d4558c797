/*
 * Checks how errors surface: library failures that carry a text arrive as Exception, allocation
 * failures keep their standard types, and an error reaching std::terminate ends in a dialog and
 * exit code 1. The first two tests provoke failures in this process. The last one starts
 * terminate_probe.exe from the folder of this program, polls for its dialog, reads and confirms
 * it, and then waits for the exit.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "AnsiString.h"
#include "Exception.h"
#include "Win32Handles.h"

// The standard library's errors that carry a text arrive as Exception with
// that text, numbers filled in; the others keep their standard classes.
TEST(LibraryErrors, TextErrorsBecomeExceptionWithTheLibraryText)
{
    const std::vector<int> empty;
    try {
        (void)empty.at(3);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "vector::_M_range_check: __n (which is 3) >= this->size() (which is 0)");
        EXPECT_STREQ(e.ClassName(), "Exception");
    }

    const std::string text = "abc";
    try {
        (void)text.substr(7);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "basic_string::substr: __pos (which is 7) > this->size() (which is 3)");
    }

    const char* none = nullptr;
    EXPECT_THROW(std::string{none}, Exception);
    std::string growing;
    EXPECT_THROW(growing.reserve(growing.max_size() + 1), Exception);
}

TEST(LibraryErrors, AllocationErrorsKeepTheirClasses)
{
    std::allocator<long long> allocator;
    // With 8-byte elements, a quarter of the size_t range needs twice what size_t can hold, so the
    // byte count itself overflows. A sixteenth needs about half the range, which can be computed
    // but not allocated.
    EXPECT_THROW((void)allocator.allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_array_new_length);
    EXPECT_THROW((void)allocator.allocate(std::numeric_limits<std::size_t>::max() / 16), std::bad_alloc);
}

namespace {

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring result = path;
    // Adding 1 keeps the separator. Without any separator, npos + 1 wraps to 0 and the result is
    // the bare name.
    return result.substr(0, result.find_last_of(L"\\/") + 1) + name;
}

struct ProcessWindow {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ProcessWindow*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    // TRUE goes on to the next window, and FALSE below stops at the first match. "#32770" is the
    // window class of Windows dialogs.
    if (owner != search->processId || !IsWindowVisible(window) || std::wstring(className) != L"#32770") return TRUE;
    search->found = window;
    return FALSE;
}

HWND VisibleDialogOf(DWORD processId)
{
    ProcessWindow search{processId, nullptr};
    EnumWindows(FindVisibleDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

// An error that reaches std::terminate is reported like any other that
// escapes, and the program ends at once with code 1.
TEST(TerminateHandler, ReportsTheErrorAndEnds)
{
    // Quoted because the folder may contain spaces. The string is not const because CreateProcessW
    // may write to its command line buffer.
    std::wstring commandLine = L"\"" + BesideThisProgram(L"terminate_probe.exe") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info));
    const OwnedProcess process(info);
    HWND box = nullptr;
    // Waits up to 300 times 50 ms, about 15 seconds, for the dialog.
    for (int i = 0; i < 300 && !box; ++i) {
        Sleep(50);
        box = VisibleDialogOf(process.processId);
    }
    if (box) {
        wchar_t caption[32] = {};
        GetWindowTextW(box, caption, 32);
        wchar_t text[512] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 512);
        EXPECT_STREQ(caption, L"エラー");
        EXPECT_NE(std::wstring(text).find(L"terminate_probe.exe"), std::wstring::npos);
        EXPECT_NE(std::wstring(text).find(L"例外 Exception が発生しました。\r\n止まりました"), std::wstring::npos);
        // Posted, not sent, so the test does not block on the other process handling the click.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    } else {
        ADD_FAILURE() << "no error box";
        // Without a dialog to confirm, the process might run on, so it is ended here; code 99
        // cannot pass for the expected 1.
        TerminateProcess(process.process.Get(), 99);
    }
    EXPECT_EQ(WaitForSingleObject(process.process.Get(), 15000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.process.Get(), &code);
    EXPECT_EQ(code, 1u);
}
