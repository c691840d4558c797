#pragma once
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Driver.h"

namespace e2e {

// The confirmation dialog's texts.
inline const std::wstring kCaption = L"ねむ鈴";
inline const std::wstring kMessage = L"\r\nログオフしますか？";
inline const std::wstring kYes = L"はい(&Y)";
inline const std::wstring kNo = L"いいえ(&N)";
inline const std::wstring kAbout = L"About ...";
inline const std::wstring kApplicationTitle = L"KIRNAVO ねむ鈴";
// The About box's Close button.
inline const std::wstring kClose = L"閉じる(&C)";

constexpr Key kEnter{VK_RETURN};
constexpr Key kSpace{VK_SPACE};
constexpr Key kEscape{VK_ESCAPE};
constexpr Key kTab{VK_TAB};
constexpr Key kShiftTab{VK_TAB, true};
constexpr Key kLeft{VK_LEFT};
constexpr Key kRight{VK_RIGHT};
constexpr Key kUp{VK_UP};
constexpr Key kDown{VK_DOWN};
constexpr Key kAltF4{VK_F4, false, true};

// Each test runs one Nemusuzu.exe; a child left running is ended here.
template <class Base = ::testing::Test>
class ProgramTestBase : public Base {
protected:
    void TearDown() override
    {
        if (app.Running() && !this->HasFailure()) ADD_FAILURE() << "the test left Nemusuzu.exe running";
        app.Terminate();
    }

    HWND StartAndWaitForDialog(const std::wstring& arguments = L"", const std::wstring& module = {})
    {
        app.StartWithArguments(arguments, module);
        HWND dialog = app.WaitForDialog();
        EXPECT_NE(dialog, nullptr) << "no confirmation dialog; running: " << app.Running();
        return dialog;
    }

    // The program has ended with exit code 0, having asked for the log-off
    // `requests` times: flags 0 (EWX_LOGOFF, never EWX_FORCE) and reason 0, on its own thread.
    void ExpectEndedWith(size_t requests)
    {
        ASSERT_TRUE(app.WaitForExit()) << "Nemusuzu.exe is still running";
        EXPECT_EQ(app.ExitCode(), 0u);
        const auto calls = app.LogOffRequests();
        ASSERT_EQ(calls.size(), requests) << "ExitWindowsEx calls in the relay trace";
        for (const TracedCall& call : calls) {
            EXPECT_EQ(call.arguments, "00000000,00000000") << "log-off flags and reason";
            EXPECT_EQ(call.thread, app.MainThreadId());
        }
    }

    void ExpectAnswered(bool loggedOff) { ExpectEndedWith(loggedOff ? 1 : 0); }

    // Waits until the focus is on the button with this caption and only that
    // button carries the default frame.
    void ExpectFocusOn(HWND dialog, const std::wstring& caption)
    {
        HWND expected = ButtonWithText(dialog, caption);
        ASSERT_NE(expected, nullptr) << "no button " << Printable(caption);
        auto settled = [&] {
            if (FocusedWindow(dialog) != expected) return false;
            for (HWND button : Buttons(dialog))
                if (HasDefaultFrame(button) != (button == expected)) return false;
            return true;
        };
        if (WaitUntil(settled, kTimeout)) return;
        std::string frames;
        for (HWND button : Buttons(dialog))
            if (HasDefaultFrame(button)) frames += " " + Printable(WindowText(button));
        HWND focus = FocusedWindow(dialog);
        ADD_FAILURE() << "expected the focus and the default frame on " << Printable(caption) << "; focus is on "
                      << (focus ? Printable(ClassName(focus)) + " \"" + Printable(WindowText(focus)) + "\"" : "nothing")
                      << ", default frame on:" << frames << "; " << ActiveWindowState(dialog);
    }

    // Presses `key` and waits until the focus is on the button `caption`
    // and a focus event (EVENT_OBJECT_FOCUS) raised after the press names
    // that button, as an assistive tool that follows the focus sees it.
    void PressAndFollowFocus(HWND dialog, const Key& key, const std::wstring& caption)
    {
        HWND expected = ButtonWithText(dialog, caption);
        ASSERT_NE(expected, nullptr) << "no button " << Printable(caption);
        const size_t before = app.Events().size();
        ASSERT_NO_FATAL_FAILURE(Press(dialog, key));
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, caption)) << "after " << KeyName(key);
        auto raised = [&] {
            const std::vector<WinEvent>& events = app.Events();
            for (size_t i = before; i < events.size(); ++i)
                if (events[i].event == EVENT_OBJECT_FOCUS && events[i].window == expected) return true;
            return false;
        };
        EXPECT_TRUE(WaitUntil(raised)) << "no focus event for " << Printable(caption) << " after " << KeyName(key);
    }

    // Which window the dialog's thread holds active, for failure messages.
    static std::string ActiveWindowState(HWND dialog)
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return "no thread info";
        if (!info.hwndActive) return "no active window on the dialog's thread";
        return "active window: " + (info.hwndActive == dialog ? std::string("the dialog")
                                                                : Printable(ClassName(info.hwndActive)) + " \"" +
                                                                      Printable(WindowText(info.hwndActive)) + "\"");
    }

    // What a failure message needs to tell where the dialog stands.
    std::string DialogState(HWND dialog) const
    {
        HWND focus = FocusedWindow(dialog);
        return "visible " + std::to_string(IsWindowVisible(dialog) != FALSE) + ", running " +
               std::to_string(app.Running()) + ", focus on " +
               (focus ? Printable(ClassName(focus)) + " \"" + Printable(WindowText(focus)) + "\"" : "nothing") +
               ", foreground " + (GetForegroundWindow() == dialog ? "the dialog" : "elsewhere") +
               ", focus events outside the dialog " + std::to_string(app.FocusEventsOutside(dialog));
    }

    // Waits until the dialog has been hidden (the focus left it: see WinEvent)
    // and is shown again with the focus back on one of its controls.
    bool WaitForShownAgain(HWND dialog, int focusAwayBefore)
    {
        return WaitUntil([&] {
            HWND focus = FocusedWindow(dialog);
            return app.FocusEventsOutside(dialog) > focusAwayBefore && IsWindowVisible(dialog) && focus &&
                   IsChild(dialog, focus);
        });
    }

    // The visible About box: the program's other dialog-class window that
    // is no message box.
    HWND AboutBox(HWND question) const
    {
        for (HWND window : app.TopLevelWindows())
            if (window != question && IsWindowVisible(window) && ClassName(window) == L"#32770" &&
                !GetDlgItem(window, 0xFFFF))
                return window;
        return nullptr;
    }

    // Presses the focused "About ..." and waits for the box.
    HWND PressAbout(HWND question)
    {
        Press(question, kEnter);
        HWND box = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (box = AboutBox(question)) != nullptr; }))
            << "no About box: " << DialogState(question);
        return box;
    }

    // Starts the program, moves to "About ..." and presses it; null on failure.
    HWND StartAndOpenAbout(HWND& question)
    {
        question = StartAndWaitForDialog();
        if (!question) return nullptr;
        Press(question, kShiftTab);
        ExpectFocusOn(question, kAbout);
        return this->HasFatalFailure() ? nullptr : PressAbout(question);
    }

    void ExpectBackWithFocusOnAbout(HWND question)
    {
        EXPECT_TRUE(WaitUntil([&] { return !AboutBox(question) && IsWindowVisible(question); }))
            << DialogState(question);
        ExpectFocusOn(question, kAbout);
    }

    // The visible texts of a dialog's labels.
    static std::vector<std::wstring> StaticTexts(HWND box)
    {
        std::vector<std::wstring> texts;
        for (HWND child : ChildWindows(box))
            if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0 && IsWindowVisible(child) &&
                !WindowText(child).empty())
                texts.push_back(WindowText(child));
        return texts;
    }

    // The URLs that ShellExecuteW was asked to open, owned by `owner`, shown with SW_SHOW.
    std::vector<std::string> OpenedPages(HWND owner) const
    {
        char ownerHex[16];
        std::snprintf(ownerHex, sizeof ownerHex, "%08lx",
                      static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(owner)));
        std::vector<std::string> pages;
        for (const TracedCall& call : app.CallsTo("shell32.ShellExecuteW")) {
            // hwnd, verb, L"file", parameters, directory, show
            const std::string& a = call.arguments;
            const size_t open = a.find("L\"");
            const size_t close = a.find('"', open + 2);
            if (open == std::string::npos || close == std::string::npos) continue;
            const bool shape = a.compare(0, 8, ownerHex) == 0 && a.compare(9, 8, "00000000") == 0 &&
                               a.substr(close + 1) == ",00000000,00000000,00000005";
            pages.push_back((shape ? "" : "(unexpected arguments: " + a + ") ") + a.substr(open + 2, close - open - 2));
        }
        return pages;
    }

    ChildProgram app;
};

using ProgramTest = ProgramTestBase<>;
template <class Param>
using ProgramTestWithParam = ProgramTestBase<::testing::TestWithParam<Param>>;

} // namespace e2e
