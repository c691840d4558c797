#include "Form.h"
#include <vector>
#include "Application.h"
#include "Button.h"
#include "Control.h"
#include "Exception.h"
#include "FontFaces.h"
#include "Win32Text.h"
#include "WindowObjectTable.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// The program's forms by their windows. Only the WM_INITDIALOG of a form's
// own creation binds its window: any program can send a dialog another one,
// with any lParam.
WindowObjectTable<TForm> forms;

// An empty dialog template: controls are added in pixels after creation.
struct EmptyDialogTemplate {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
};

// The windows a modal display disabled. The walk's callbacks allocate
// nothing: the list gets its room before the second walk, and the thread
// cannot make a window between the two.
struct DisabledWindows {
    HWND except;
    std::vector<HWND> windows;
    std::size_t candidates = 0;
};

bool ToDisable(HWND window, const DisabledWindows& state) noexcept
{
    return window != state.except && IsWindowVisible(window) && IsWindowEnabled(window);
}

BOOL CALLBACK CountOne(HWND window, LPARAM param) noexcept
{
    auto* state = reinterpret_cast<DisabledWindows*>(param);
    if (ToDisable(window, *state)) ++state->candidates;
    return TRUE;
}

BOOL CALLBACK DisableOne(HWND window, LPARAM param) noexcept
{
    auto* state = reinterpret_cast<DisabledWindows*>(param);
    if (state->windows.size() == state->windows.capacity()) return FALSE;
    if (ToDisable(window, *state)) {
        EnableWindow(window, FALSE);
        state->windows.push_back(window);
    }
    return TRUE;
}

} // namespace

TForm::TForm(TComponent* owner) : TComponent(owner)
{
    EmptyDialogTemplate tpl{};
    tpl.header.style = kDialogStyle;
    tpl.header.dwExtendedStyle = kDialogExStyle;
    HWND ownerWindow = Application ? Application->Handle() : nullptr;
    {
        const WindowObjectTable<TForm>::Creating creating(forms, this);
        handle_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tpl.header, ownerWindow, &TForm::Trampoline,
                                             0);
    }
    if (!handle_) {
        forms.Unbind(this);
        throw Exception("フォームを作成できません");
    }
    // Made hidden at the origin: on the primary monitor, where a form
    // centred on the screen appears too.
    dpi_ = MonitorDpi(TargetMonitor());

    // The system gives its message font for its own resolution.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_.Describe(metrics.lfMessageFont, SystemDpi(), dpi_, std::bind_front(&TForm::UseFont, this));
}

TForm::~TForm()
{
    if (releasedTo_) releasedTo_->FormDestroyed(this);
    // Controls first: each destroys its own window.
    DestroyComponents();
    forms.Unbind(this);
    if (handle_) DestroyWindow(handle_);
}

INT_PTR CALLBACK TForm::Trampoline(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_INITDIALOG) {
        // Bound once, by the creation's own message; any later one changes nothing.
        forms.BindIfCreating(handle);
        return FALSE;
    }
    TForm* form = forms.Find(handle);
    if (!form) return FALSE;
    // No C++ exception may unwind through Windows: report it and go on.
    try {
        return form->DialogProc(message, wParam, lParam);
    } catch (...) {
        ReportHandlerError();
    }
    return TRUE;
}

INT_PTR TForm::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control && HIWORD(wParam) == BN_CLICKED) {
            TControl* target = ControlOf(control);
            if (!target) return FALSE;
            target->Click();
            return TRUE;
        }
        // Escape comes as IDCANCEL without a control: it presses the cancel
        // button, unlike the frame's close, which arrives as WM_CLOSE.
        if (!control && LOWORD(wParam) == IDCANCEL) {
            if (cancelButton_ && cancelButton_->Enabled()) cancelButton_->Click();
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        TControl* target = item ? ControlOf(item->hwndItem) : nullptr;
        if (!target) return FALSE;
        target->DrawItem(*item);
        return TRUE;
    }
    case WM_CLOSE:
        Close();
        return TRUE;
    case WM_DPICHANGED:
        // One that Windows could not have sent changes nothing.
        if (const auto change = CheckedDpiChange(wParam, lParam)) {
            ChangeDpi(change->dpi);
            // The suggested place keeps the window where Windows moved it;
            // the size is the layout's, which measured its texts again.
            SetWindowPos(handle_, nullptr, change->suggested.left, change->suggested.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return TRUE;
    case WM_SYSCOMMAND: {
        // A fixed dialog has neither box, whoever sends the command: maximised
        // it would spread its controls, minimised it would be shown again as
        // nothing the user can reach.
        const auto style = GetWindowLongPtrW(handle_, GWL_STYLE);
        const WPARAM command = wParam & 0xFFF0;
        return (command == SC_MINIMIZE && !(style & WS_MINIMIZEBOX)) ||
               (command == SC_MAXIMIZE && !(style & WS_MAXIMIZEBOX));
    }
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        SetWindowLongPtrW(handle_, DWLP_MSGRESULT, Application ? Application->SessionMessage(message, wParam) : TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

std::vector<TControl*> TForm::Controls() const
{
    std::vector<TControl*> controls;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)); control && control->Parent() == this)
            controls.push_back(control);
    return controls;
}

TControl* TForm::ControlOf(HWND window) const
{
    // Only the form's own controls are looked up, never through the window:
    // any program can send a notification that names a window of its own.
    if (!window) return nullptr;
    for (TControl* control : Controls())
        if (control->Handle() == window) return control;
    return nullptr;
}

void TForm::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    SetWindowTextW(handle_, ToWide(caption).c_str());
}

int TForm::ClientWidth() const
{
    RECT r{};
    GetClientRect(handle_, &r);
    return r.right;
}

int TForm::ClientHeight() const
{
    RECT r{};
    GetClientRect(handle_, &r);
    return r.bottom;
}

void TForm::SetClientSize(int width, int height)
{
    // The frame is measured on the window itself: its thickness follows the
    // monitor's resolution, which a calculation for the system's would miss.
    // A second step corrects a frame that changed with the new size.
    for (int step = 0; step < 2; ++step) {
        RECT window{}, client{};
        GetWindowRect(handle_, &window);
        GetClientRect(handle_, &client);
        if (client.right == width && client.bottom == height) return;
        SetWindowPos(handle_, nullptr, 0, 0, window.right - window.left + width - client.right,
                     window.bottom - window.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

RECT TForm::BoundsRect() const
{
    RECT r{};
    GetWindowRect(handle_, &r);
    return r;
}

void TForm::SetFont(const LOGFONTW& font) { font_.Describe(font, dpi_, dpi_, std::bind_front(&TForm::UseFont, this)); }

void TForm::UseFont(HFONT made, HFONT replaced)
{
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    // The controls that showed the replaced font leave it before it goes.
    for (TControl* control : Controls())
        if (control->Font() == replaced) control->SetFont(made);
}

LOGFONTW TForm::LayoutFont(const wchar_t* face, int designHeight, BYTE charset, bool bold) const
{
    LOGFONTW font{};
    font.lfHeight = -Scale(designHeight);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = charset;
    font.lfQuality = DEFAULT_QUALITY;
    ChooseLayoutFace(font, face, font_.Handle());
    return font;
}

void TForm::ChangeDpi(int dpi)
{
    if (dpi <= 0) return;
    dpi_ = dpi;
    font_.SetDpi(dpi_, std::bind_front(&TForm::UseFont, this));
    for (TControl* control : Controls()) control->DpiChanged(dpi);
    LayOut();
}

HMONITOR TForm::TargetMonitor() const
{
    if (position_ == TPosition::poScreenCenter) return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (position_ == TPosition::poDesktopCenter) {
        const POINT centre{GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2,
                           GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2};
        return MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST);
    }
    return MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY);
}

void TForm::SetDefaultButton(TButton* button)
{
    if (defaultButton_) SendMessageW(defaultButton_->Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    defaultButton_ = button;
    if (button) {
        SendMessageW(handle_, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(button->Handle())), 0);
        SendMessageW(button->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void TForm::Close()
{
    // A modal form is only hidden, so that it can be shown again.
    if (modal_) SetModalResult(mrCancel);
    else ShowWindow(handle_, SW_HIDE);
}

void TForm::SetModalResult(int result)
{
    const bool ends = modal_ && modalResult_ == mrNone && result != mrNone;
    modalResult_ = result;
    // The modal loop looks at the result when GetMessageW returns, and a
    // message sent from another thread or program is handled inside that
    // call without making it return: wake the loop.
    if (ends) PostMessageW(handle_, WM_NULL, 0, 0);
}

void TForm::Release() noexcept
{
    if (Application) Application->QueueRelease(this);
}

void TForm::DoShow()
{
    if (!OnShow) return;
    try {
        OnShow(this);
    } catch (...) {
        // A failing show handler is reported; the form is shown anyway.
        if (Application) Application->ShowCurrentException();
    }
}

void TForm::DoCopy()
{
    try {
        OnCopy(this);
    } catch (...) {
        if (Application) Application->ShowCurrentException();
    }
}

// The modal state, undone on every way out of the display: the other
// windows are enabled again, the form hides and is no longer modal.
class TForm::ModalScope {
public:
    explicit ModalScope(TForm& form) : form_(form), disabled_{form.handle_, {}}
    {
        EnumThreadWindows(GetCurrentThreadId(), &CountOne, reinterpret_cast<LPARAM>(&disabled_));
        disabled_.windows.reserve(disabled_.candidates);
        EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&disabled_));
        form_.modal_ = true;
    }
    ~ModalScope()
    {
        HWND focus = GetFocus();
        if (focus && IsChild(form_.handle_, focus)) form_.lastFocus_ = focus;
        // Enable the others before hiding: hidden first, the form would
        // leave the activation to no window of ours, and the system would
        // hand it to another program.
        for (HWND window : disabled_.windows) EnableWindow(window, TRUE);
        ShowWindow(form_.handle_, SW_HIDE);
        form_.modal_ = false;
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    TForm& form_;
    DisabledWindows disabled_;
};

void TForm::PlaceOnFirstShow()
{
    if (shownBefore_ || position_ == TPosition::poDesigned) return;
    // Laid out for the monitor the form is centred on, before it is measured.
    const int dpi = MonitorDpi(TargetMonitor());
    if (dpi != dpi_) ChangeDpi(dpi);
    const RECT bounds = BoundsRect();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (position_ == TPosition::poDesktopCenter) {
        area = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::FocusOnShow()
{
    HWND target = lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)
                      ? lastFocus_
                      : GetNextDlgTabItem(handle_, nullptr, FALSE);
    // Through the dialog manager, so the default-button frame follows the focus.
    if (target) SendMessageW(handle_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

int TForm::ShowModal()
{
    if (IsWindowVisible(handle_) || modal_) throw Exception("表示中のウィンドウはモーダルにできません");
    modalResult_ = mrNone;
    if (Application) Application->ShowTaskbarEntry();
    DoShow();
    WPARAM quitCode = 0;
    // A quit that came while the show handler's error box was up (its loop
    // posts it again) ends the display before the form is ever seen.
    bool quit = TakeQuitMessage(quitCode);
    if (!quit) {
        PlaceOnFirstShow();
        const ModalScope modal(*this);
        // Restored if something minimised or maximised it while hidden.
        ShowWindow(handle_, IsIconic(handle_) || IsZoomed(handle_) ? SW_SHOWNORMAL : SW_SHOW);
        SetForegroundWindow(handle_);
        // The desktop may refuse the foreground; the form is still made this
        // thread's active window, or the focus could not go back to its control.
        SetActiveWindow(handle_);
        FocusOnShow();
        shownBefore_ = true;
        quit = RunModalLoop(quitCode);
    }
    // A quit message ends the display with Cancel and the application; it is
    // posted again for the caller.
    if (quit) {
        modalResult_ = mrCancel;
        if (Application) Application->Terminate();
        PostQuitMessage(static_cast<int>(quitCode));
    }
    return modalResult_;
}

bool TForm::TakeQuitMessage(WPARAM& quitCode)
{
    MSG msg{};
    if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    quitCode = msg.wParam;
    return true;
}

bool TForm::RunModalLoop(WPARAM& quitCode)
{
    MSG msg{};
    while (modalResult_ == mrNone) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            quitCode = got == 0 ? msg.wParam : 0;
            return true;
        }
        if (OnCopy && msg.message == WM_KEYDOWN && (msg.wParam == 'C' || msg.wParam == VK_INSERT) &&
            GetKeyState(VK_CONTROL) < 0 && (msg.hwnd == handle_ || IsChild(handle_, msg.hwnd))) {
            DoCopy();
            continue;
        }
        if (!IsDialogMessageW(handle_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return false;
}
