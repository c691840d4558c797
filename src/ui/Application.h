#pragma once
// The application object: a hidden window that owns the program's forms and
// carries its taskbar entry, title and icon. The window and the icons are
// made when first needed: a run that shows nothing creates no window.
#include <exception>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>
#include "Classes.h"
#include "GdiHandles.h"

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    HWND Handle();
    // Read back by users of the class library; this program only sets it.
    const AnsiString& Title() const { return title_; }
    void SetTitle(const AnsiString& title);
    // The executable's icon resource "MAINICON".
    HICON Icon();
    // Full path of the running executable.
    AnsiString ExeName() const;
    // The same path as Windows gives it, for Windows calls: code page 932
    // cannot hold every character a path may have.
    std::wstring ExeNameWide() const;

    // Reports an error raised while a dialog handles input: OnException when
    // set, otherwise the error box.
    void ShowException(const std::exception& error);
    // The same for the error being handled, from a catch block: one from
    // outside the standard family is reported as unknown.
    void ShowCurrentException();
    std::function<void(const std::exception& error)> OnException;
    static AnsiString ErrorBoxText(const AnsiString& message);

    // The released forms wait in a list linked through the forms themselves:
    // queueing allocates nothing and cannot fail, also while an error
    // unwinds the stack.
    void QueueRelease(TForm* form) noexcept;
    void FormDestroyed(TForm* form);
    void ShowTaskbarEntry();
    // Answers WM_QUERYENDSESSION and WM_ENDSESSION for every window of ours.
    LRESULT SessionMessage(UINT message, WPARAM wParam);

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

private:
    static LRESULT CALLBACK WndProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void FreeReleasedForms();
    void CreateHandle();

    HWND handle_ = nullptr;
    UniqueHook postedDpiChangeFilter_;
    UniqueIcon icon_;
    UniqueIcon smallIcon_;
    AnsiString title_;
    // First and last of the released forms, in the order of their release.
    TForm* firstReleased_ = nullptr;
    TForm* lastReleased_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

// Reports the error being handled, from the catch block of a Windows
// callback, and lets nothing out: a report that fails itself (no memory for
// its text, an OnException that throws) falls back to a box that needs no
// memory.
void ReportHandlerError() noexcept;

// Start-up and exit of the class library: create and destroy Application.
void Forms_Initialize();
void Forms_Finalize();
