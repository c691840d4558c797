#include "Application.h"
#include <algorithm>
#include <cstddef>
#include <string_view>
#include "Dpi.h"
#include "Exception.h"
#include "Form.h"
#include "LastResort.h"
#include "Modules.h"
#include "Units.h"
#include "Win32Text.h"
#include "WindowObjectTable.h"

TApplication* Application = nullptr;

namespace {
constexpr wchar_t kWindowClass[] = L"NemusuzuApplication";
constexpr UINT kReleaseMessage = WM_APP + 1;
// Application objects by their windows: a test makes a second one.
WindowObjectTable<TApplication> applications;
}

TApplication::TApplication() : TComponent(nullptr)
{
    // The title starts as the executable's name without its extension.
    AnsiString name = ExeName();
    name.erase(0, name.find_last_of("\\/") + 1);
    if (const auto dot = name.find_last_of('.'); dot != AnsiString::npos) name.erase(dot);
    title_ = name;
}

HWND TApplication::Handle()
{
    if (!handle_) CreateHandle();
    return handle_;
}

HICON TApplication::Icon()
{
    if (!handle_) CreateHandle();
    return icon_.Get();
}

void TApplication::CreateHandle()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &TApplication::WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);

    const auto loadIcon = [instance](int widthMetric, int heightMetric) {
        return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(widthMetric),
                                             GetSystemMetrics(heightMetric), 0));
    };
    if (!icon_) icon_.Reset(loadIcon(SM_CXICON, SM_CYICON));
    if (!smallIcon_) smallIcon_.Reset(loadIcon(SM_CXSMICON, SM_CYSMICON));

    // One pixel, off the screen: a window of no size is never really shown
    // under some desktops, and the keyboard focus cannot rest on it while a
    // form is hidden and shown again.
    const std::wstring title = ToWide(title_);
    {
        const WindowObjectTable<TApplication>::Creating creating(applications, this);
        handle_ = CreateWindowExW(0, kWindowClass, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  -100, -100, 1, 1, nullptr, nullptr, instance, nullptr);
    }
    if (!handle_) {
        applications.Unbind(this);
        throw Exception("アプリケーションウィンドウを作成できません");
    }
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
    postedDpiChangeFilter_ = FilterPostedDpiChanges();
}

TApplication::~TApplication()
{
    // The forms still waiting go with their owners, not from the list.
    while (TForm* form = firstReleased_) {
        firstReleased_ = form->nextReleased_;
        form->releasedTo_ = nullptr;
    }
    lastReleased_ = nullptr;
    // The forms (and every other owned component) go before the window.
    DestroyComponents();
    postedDpiChangeFilter_.Reset();
    applications.Unbind(this);
    // The window leaves its icons before they go with their owners.
    if (handle_) DestroyWindow(handle_);
}

LRESULT CALLBACK TApplication::WndProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Bound once, by the creation's own WM_NCCREATE: another program can
    // send the window one of its own, with any pointer in it.
    if (message == WM_NCCREATE) applications.BindIfCreating(handle);
    TApplication* self = applications.Find(handle);
    if (self) {
        // No C++ exception may unwind through Windows: a form's destructor
        // runs here.
        try {
            switch (message) {
            case kReleaseMessage:
                self->FreeReleasedForms();
                return 0;
            case WM_QUERYENDSESSION:
            case WM_ENDSESSION:
                return self->SessionMessage(message, wParam);
            case WM_CLOSE:
                // The taskbar entry's Close: there is no main form to close.
                return 0;
            default:
                break;
            }
        } catch (...) {
            ReportHandlerError();
            return 0;
        }
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

void TApplication::SetTitle(const AnsiString& title)
{
    title_ = title;
    if (handle_) SetWindowTextW(handle_, ToWide(title).c_str());
}

AnsiString TApplication::ExeName() const { return FromWide(ExeNameWide()); }

std::wstring TApplication::ExeNameWide() const { return ModuleFileName(); }

AnsiString TApplication::ErrorBoxText(const AnsiString& message)
{
    // A full stop is added unless the message already ends with one. Only
    // whole characters count: the trail byte of a double-byte character may
    // equal "." or the last byte of "。", so the walk starts at the front.
    std::string_view last;
    for (std::size_t pos = 0; pos < message.size(); pos += last.size()) {
        const bool pair = IsLeadByte932(static_cast<unsigned char>(message[pos])) && pos + 1 < message.size() &&
                          message[pos + 1] != '\0';
        last = std::string_view(message).substr(pos, pair ? 2 : 1);
    }
    const bool ends = last == "." || last == "。";
    return ends || message.empty() ? message : message + ".";
}

void TApplication::ShowException(const std::exception& error)
{
    if (OnException) {
        OnException(error);
        return;
    }
    const auto* known = dynamic_cast<const Exception*>(&error);
    const AnsiString text = ErrorBoxText(known ? known->Message() : AnsiString(error.what()));
    HWND owner = GetActiveWindow();
    MessageBoxW(owner ? owner : Handle(), ToWide(text).c_str(), ToWide(title_).c_str(), MB_OK | MB_ICONSTOP);
}

void TApplication::ShowCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(UnknownError());
    }
}

void TApplication::QueueRelease(TForm* form) noexcept
{
    if (form->releasedTo_) return;
    form->releasedTo_ = this;
    form->nextReleased_ = nullptr;
    (lastReleased_ ? lastReleased_->nextReleased_ : firstReleased_) = form;
    lastReleased_ = form;
    PostMessageW(Handle(), kReleaseMessage, 0, 0);
}

void TApplication::FormDestroyed(TForm* form)
{
    if (form->releasedTo_ != this) return;
    TForm* before = nullptr;
    for (TForm* at = firstReleased_; at && at != form; at = at->nextReleased_) before = at;
    (before ? before->nextReleased_ : firstReleased_) = form->nextReleased_;
    if (lastReleased_ == form) lastReleased_ = before;
    form->releasedTo_ = nullptr;
}

void TApplication::FreeReleasedForms()
{
    // Each form takes itself out of the list as it goes.
    while (firstReleased_) delete firstReleased_;
}

void TApplication::ShowTaskbarEntry()
{
    if (!IsWindowVisible(Handle())) ShowWindow(handle_, SW_SHOWNOACTIVATE);
}

LRESULT TApplication::SessionMessage(UINT message, WPARAM wParam)
{
    if (message == WM_QUERYENDSESSION) return TRUE;
    // The session is ending: end the program now, through the normal exit.
    if (wParam) Halt(0);
    return 0;
}

void ReportHandlerError() noexcept
{
    try {
        if (Application) Application->ShowCurrentException();
    } catch (...) {
        ShowBareErrorBox();
    }
}

void Forms_Initialize() { Application = new TApplication(); }

void Forms_Finalize()
{
    delete Application;
    Application = nullptr;
}
