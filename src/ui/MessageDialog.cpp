#include "MessageDialog.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include "Application.h"
#include "Button.h"
#include "Form.h"
#include "Image.h"
#include "Label.h"
#include "Win32Text.h"

namespace {

struct ButtonKind {
    TMsgDlgBtn button;
    const char* name;
    const char* caption;
    int modalResult;
};

// The fixed order in which buttons appear, with their names and captions.
constexpr ButtonKind kButtonKinds[] = {
    {TMsgDlgBtn::mbYes, "Yes", "はい(&Y)", mrYes},
    {TMsgDlgBtn::mbNo, "No", "いいえ(&N)", mrNo},
    {TMsgDlgBtn::mbOK, "OK", "OK", mrOk},
    {TMsgDlgBtn::mbCancel, "Cancel", "キャンセル", mrCancel},
    {TMsgDlgBtn::mbAbort, "Abort", "中止(&A)", 3},
    {TMsgDlgBtn::mbRetry, "Retry", "再試行(&R)", 4},
    {TMsgDlgBtn::mbIgnore, "Ignore", "無視(&I)", 5},
    {TMsgDlgBtn::mbAll, "All", "すべて(&A)", 8},
    {TMsgDlgBtn::mbNoToAll, "NoToAll", "すべていいえ(&O)", 9},
    {TMsgDlgBtn::mbYesToAll, "YesToAll", "すべてはい(&A)", 10},
    {TMsgDlgBtn::mbHelp, "Help", "ヘルプ(&H)", 0},
};

struct TypeKind {
    const char* caption;
    LPCWSTR icon;
};

TypeKind KindOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return {"警告", IDI_WARNING};
    case TMsgDlgType::mtError: return {"エラー", IDI_ERROR};
    case TMsgDlgType::mtInformation: return {"情報", IDI_INFORMATION};
    case TMsgDlgType::mtConfirmation: return {"確認", IDI_QUESTION};
    case TMsgDlgType::mtCustom: break;
    }
    return {"", nullptr};
}

// Layout at 96 pixels per inch; the form scales it.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonMinWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonPadding = 12;
constexpr int kButtonGap = 8;
constexpr int kTextToButtons = 16;

int TextWidth(HWND window, HFONT font, const AnsiString& text)
{
    const std::wstring wide = ToWide(text);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return r.right - r.left;
}

void CopyToClipboard(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), bytes);
            GlobalUnlock(memory);
            // The clipboard owns the memory once it has taken it.
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

std::wstring WithoutAccessKeys(const std::wstring& caption)
{
    std::wstring plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
        plain += caption[i];
    }
    return plain;
}

} // namespace

std::wstring MessageDialogClipboardText(const TForm& dialog)
{
    static const std::wstring kLine = L"---------------------------\r\n";
    std::wstring message;
    std::wstring buttons;
    for (int i = 0; i < dialog.ComponentCount(); ++i) {
        if (auto* label = dynamic_cast<TLabel*>(dialog.Components(i)); label && label->Name() == "Message")
            message = ToWide(label->Caption());
        else if (auto* button = dynamic_cast<TButton*>(dialog.Components(i)))
            buttons += WithoutAccessKeys(ToWide(button->Caption())) + L"   ";
    }
    return kLine + ToWide(dialog.Caption()) + L"\r\n" + kLine + message + L"\r\n" + kLine + buttons + L"\r\n" + kLine;
}

TForm* CreateMessageDialog(const AnsiString& message, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons)
{
    auto* form = new TForm(Application);
    try {
        const TypeKind kind = KindOf(type);
        form->SetCaption(kind.caption);
        form->SetPosition(TPosition::poScreenCenter);

        // The system's message font stays wherever it has the glyphs for the
        // texts; under a Western code page it may have no Japanese ones.
        {
            std::wstring texts = ToWide(message);
            for (const ButtonKind& k : kButtonKinds)
                if (std::find(buttons.begin(), buttons.end(), k.button) != buttons.end()) texts += ToWide(k.caption);
            LOGFONTW current{};
            GetObjectW(form->Font(), sizeof current, &current);
            const LOGFONTW chosen = FontForText(current, texts);
            if (lstrcmpW(chosen.lfFaceName, current.lfFaceName) != 0) form->SetFont(chosen);
        }

        int textLeft = form->Scale(kMargin);
        TImage* image = nullptr;
        if (kind.icon) {
            image = new TImage(form, form);
            image->SetName("Image");
            const int size = form->Scale(kIconSize);
            image->SetBounds(form->Scale(kMargin), form->Scale(kMargin), size, size);
            // The picture keeps its own copy of the shared system icon.
            auto icon = std::make_unique<TIcon>();
            icon->CopyFrom(static_cast<HICON>(LoadImageW(nullptr, kind.icon, IMAGE_ICON, size, size, LR_SHARED)));
            image->Picture()->SetGraphic(std::move(icon));
            textLeft += size + form->Scale(kIconGap);
        }

        // The message wraps at half the screen's width.
        auto* label = new TLabel(form, form, true, false);
        label->SetName("Message");
        label->SetBounds(textLeft, form->Scale(kMargin), GetSystemMetrics(SM_CXSCREEN) / 2, 0);
        label->SetCaption(message);
        // Shrink to the widest line that the wrapping left.
        {
            const std::wstring wide = ToWide(message);
            HDC dc = GetDC(label->Handle());
            HGDIOBJ old = SelectObject(dc, form->Font());
            RECT r{0, 0, label->Width(), 0};
            DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
            ReleaseDC(label->Handle(), dc);
            label->SetBounds(textLeft, form->Scale(kMargin), r.right - r.left, r.bottom - r.top);
        }

        std::vector<const ButtonKind*> kinds;
        for (const ButtonKind& k : kButtonKinds)
            if (std::find(buttons.begin(), buttons.end(), k.button) != buttons.end()) kinds.push_back(&k);

        int buttonWidth = form->Scale(kButtonMinWidth);
        for (const ButtonKind* k : kinds)
            buttonWidth = std::max(buttonWidth, TextWidth(form->Handle(), form->Font(), k->caption) +
                                                    2 * form->Scale(kButtonPadding));
        const int gap = form->Scale(kButtonGap);
        const int rowWidth = static_cast<int>(kinds.size()) * buttonWidth +
                             std::max(0, static_cast<int>(kinds.size()) - 1) * gap;

        const int contentBottom = std::max(image ? image->Top() + image->Height() : 0, label->Top() + label->Height());
        const int clientWidth = std::max(label->Left() + label->Width() + form->Scale(kMargin),
                                         rowWidth + 2 * form->Scale(kMargin));
        const int buttonTop = contentBottom + form->Scale(kTextToButtons);
        const int buttonHeight = form->Scale(kButtonHeight);

        int left = (clientWidth - rowWidth) / 2;
        TButton* defaultButton = nullptr;
        TButton* cancelButton = nullptr;
        for (const ButtonKind* k : kinds) {
            auto* button = new TButton(form, form);
            button->SetName(k->name);
            button->SetCaption(k->caption);
            button->SetModalResult(k->modalResult);
            button->SetBounds(left, buttonTop, buttonWidth, buttonHeight);
            // The buttons form their own group, so the arrow keys stay on them.
            if (k == kinds.front()) button->SetGroupStart(true);
            left += buttonWidth + gap;
            if (k->button == TMsgDlgBtn::mbOK) defaultButton = button;
            if (k->button == TMsgDlgBtn::mbYes && !defaultButton) defaultButton = button;
            if (k->button == TMsgDlgBtn::mbCancel) cancelButton = button;
            if (k->button == TMsgDlgBtn::mbNo && !cancelButton) cancelButton = button;
        }
        // Icon and text go behind the buttons in the window order (the
        // component order stays): the buttons then form the first group,
        // and the arrow keys wrap among them instead of reaching the statics.
        for (TControl* still : {static_cast<TControl*>(image), static_cast<TControl*>(label)}) {
            if (!still) continue;
            SetWindowPos(still->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        (image ? static_cast<TControl*>(image) : label)->SetGroupStart(true);
        form->SetDefaultButton(defaultButton);
        form->SetCancelButton(cancelButton);
        form->SetClientSize(clientWidth, buttonTop + buttonHeight + form->Scale(kMargin));
        form->OnCopy = [form](TObject*) { CopyToClipboard(form->Handle(), MessageDialogClipboardText(*form)); };
        return form;
    } catch (...) {
        delete form;
        throw;
    }
}
