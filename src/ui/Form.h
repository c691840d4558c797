#pragma once
// A dialog-class top-level window with native controls, shown modally with
// our own loop so that it can be shown again with its focus and position kept.
#include <functional>
#include <optional>
#include <vector>
#include <windows.h>
#include "Classes.h"
#include "Dpi.h"
#include "GdiHandles.h"

class TApplication;
class TButton;
class TControl;

// The values follow Windows' dialog results (IDOK ... IDNO), then three more.
enum ModalResults {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};
enum class TPosition { poDesigned, poScreenCenter, poDesktopCenter };

class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    HWND Handle() const { return handle_; }
    // The resolution of the monitor the form is laid out for: the one it
    // will first appear on, then the one Windows names in WM_DPICHANGED.
    int PixelsPerInch() const { return dpi_; }
    // A measure of a 96-DPI layout at the form's resolution.
    int Scale(int designPixels) const { return ScaleForDpi(designPixels, kDesignDpi, dpi_); }

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
    RECT BoundsRect() const;
    void SetPosition(TPosition position) { position_ = position; }

    // The font controls take when they are created; the form owns it.
    HFONT Font() const { return font_.Handle(); }
    // `font` is given for the form's present resolution; the form makes it
    // again at each new one.
    void SetFont(const LOGFONTW& font);
    // The form's font as a layout gives it: a face, a height in pixels at 96
    // pixels per inch, a character set. Where the face is not installed a
    // Japanese UI face that is takes its place.
    LOGFONTW LayoutFont(const wchar_t* face, int designHeight, BYTE charset, bool bold = false) const;

    void SetDefaultButton(TButton* button);
    void SetCancelButton(TButton* button) { cancelButton_ = button; }

    int ModalResult() const { return modalResult_; }
    // Setting a result while the form is modal ends its display.
    void SetModalResult(int result);
    int ShowModal();
    void Close();
    // Deferred destruction: the application frees the form from its own
    // message, never while one of the form's messages is being handled.
    void Release() noexcept;

    std::function<void(TObject* sender)> OnShow;
    // Ctrl+C (or Ctrl+Insert) while the form is modal, whatever has the focus.
    // Errors in either handler are reported and the display goes on.
    std::function<void(TObject* sender)> OnCopy;

    int NextControlId() { return nextControlId_++; }
    // The controls on this form that it owns, in creation order.
    std::vector<TControl*> Controls() const;
    // The control of this form whose window this is, or null.
    TControl* ControlOf(HWND window) const;

protected:
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Places the controls and sizes the form for PixelsPerInch(), from the
    // layout's 96-DPI measures and the texts measured again. Called after a
    // change of resolution, once the fonts have followed it; a form with a
    // layout also calls it once its controls exist.
    virtual void LayOut() {}

private:
    class ModalScope;
    static INT_PTR CALLBACK Trampoline(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    // Puts a new form font on the form and on the controls that showed the
    // one it replaces.
    void UseFont(HFONT made, HFONT replaced);
    void ChangeDpi(int dpi);
    HMONITOR TargetMonitor() const;
    void DoShow();
    void DoCopy();
    // Handles messages until a result is set; true when a quit message ended it.
    bool RunModalLoop(WPARAM& quitCode);
    // Takes a quit message that waits in the queue.
    static bool TakeQuitMessage(WPARAM& quitCode);
    void PlaceOnFirstShow();
    void FocusOnShow();

    HWND handle_ = nullptr;
    ScaledFont font_;
    int dpi_ = kDesignDpi;
    AnsiString caption_;
    TPosition position_ = TPosition::poDesigned;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool shownBefore_ = false;
    HWND lastFocus_ = nullptr;
    TButton* defaultButton_ = nullptr;
    TButton* cancelButton_ = nullptr;
    int nextControlId_ = 100;
    // The application's list of released forms runs through them.
    friend class TApplication;
    TApplication* releasedTo_ = nullptr;
    TForm* nextReleased_ = nullptr;
};

// Releases a form when the scope ends, on every way out; Release cannot
// throw, so an error that unwinds through here is never turned into
// std::terminate.
class ReleaseOnScopeExit {
public:
    explicit ReleaseOnScopeExit(TForm* form) : form_(form) {}
    ~ReleaseOnScopeExit() { form_->Release(); }
    ReleaseOnScopeExit(const ReleaseOnScopeExit&) = delete;
    ReleaseOnScopeExit& operator=(const ReleaseOnScopeExit&) = delete;

private:
    TForm* form_;
};
