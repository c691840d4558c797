#pragma once
// A dialog-class top-level window with native controls, shown modally with
// our own loop so that it can be shown again with its focus and position kept.
#include <functional>
#include <string_view>
#include <windows.h>
#include "Classes.h"

class TButton;
class TControl;

enum ModalResults { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum class TPosition { poDesigned, poScreenCenter, poDesktopCenter };

class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    HWND Handle() const { return handle_; }
    // The screen resolution the form was created for; layouts are scaled to it.
    int PixelsPerInch() const { return dpi_; }
    int Scale(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
    RECT BoundsRect() const;
    void SetPosition(TPosition position) { position_ = position; }

    // The font controls take when they are created; the form owns it.
    HFONT Font() const { return font_; }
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
    void Release();

    std::function<void(TObject* sender)> OnShow;
    // Ctrl+C (or Ctrl+Insert) while the form is modal, whatever has the focus.
    std::function<void(TObject* sender)> OnCopy;

    int NextControlId() { return nextControlId_++; }
    // The control of this form whose window this is, or null.
    TControl* ControlOf(HWND window) const;

protected:
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static INT_PTR CALLBACK Trampoline(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    void DoShow();
    void PlaceOnFirstShow();
    void FocusOnShow();

    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    AnsiString caption_;
    TPosition position_ = TPosition::poDesigned;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool shownBefore_ = false;
    HWND lastFocus_ = nullptr;
    TButton* defaultButton_ = nullptr;
    TButton* cancelButton_ = nullptr;
    int nextControlId_ = 100;
};

// Whether the font has a glyph for every character of the text that shows
// (control characters aside).
bool FontCoversText(const LOGFONTW& font, std::wstring_view text);
// The preferred font where it covers the text; otherwise the same font in the
// first Japanese UI face that does (the preferred one if none does).
LOGFONTW FontForText(const LOGFONTW& preferred, std::wstring_view text);

// Releases a form when the scope ends, on every way out.
class ReleaseOnScopeExit {
public:
    explicit ReleaseOnScopeExit(TForm* form) : form_(form) {}
    ~ReleaseOnScopeExit() { form_->Release(); }
    ReleaseOnScopeExit(const ReleaseOnScopeExit&) = delete;
    ReleaseOnScopeExit& operator=(const ReleaseOnScopeExit&) = delete;

private:
    TForm* form_;
};
