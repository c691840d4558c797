#include "MessageDialog.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include "Application.h"
#include "Button.h"
#include "FontFaces.h"
#include "Form.h"
#include "Image.h"
#include "Label.h"
#include "TextMeasure.h"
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
    {TMsgDlgBtn::mbYes, MessageDialogName::Yes, "はい(&Y)", mrYes},
    {TMsgDlgBtn::mbNo, MessageDialogName::No, "いいえ(&N)", mrNo},
    {TMsgDlgBtn::mbOK, MessageDialogName::OK, "OK", mrOk},
    {TMsgDlgBtn::mbCancel, MessageDialogName::Cancel, "キャンセル", mrCancel},
    {TMsgDlgBtn::mbAbort, MessageDialogName::Abort, "中止(&A)", mrAbort},
    {TMsgDlgBtn::mbRetry, MessageDialogName::Retry, "再試行(&R)", mrRetry},
    {TMsgDlgBtn::mbIgnore, MessageDialogName::Ignore, "無視(&I)", mrIgnore},
    {TMsgDlgBtn::mbAll, MessageDialogName::All, "すべて(&A)", mrAll},
    {TMsgDlgBtn::mbNoToAll, MessageDialogName::NoToAll, "すべていいえ(&O)", mrNoToAll},
    {TMsgDlgBtn::mbYesToAll, MessageDialogName::YesToAll, "すべてはい(&A)", mrYesToAll},
    {TMsgDlgBtn::mbHelp, MessageDialogName::Help, "ヘルプ(&H)", mrNone},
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
// A push button in dialog units, as Windows' own message box sizes its
// buttons: 14 of the 8 units that make the font's height.
constexpr int kButtonHeightInFontEighths = 14;
constexpr int kButtonPadding = 12;
constexpr int kButtonGap = 8;
constexpr int kTextToButtons = 16;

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

// A copy of the system's icon made from its resource at `size` pixels; the
// caller owns it. The shared icon is cached at the size first asked for.
HICON SystemIconOfSize(LPCWSTR name, int size)
{
    const auto shared = static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
    if (!shared) return nullptr;
    if (auto sized = static_cast<HICON>(CopyImage(shared, IMAGE_ICON, size, size, LR_COPYFROMRESOURCE))) return sized;
    return static_cast<HICON>(CopyImage(shared, IMAGE_ICON, size, size, 0));
}

// The dialog the builder makes: it keeps its parts, to lay them out again
// at each new resolution.
class TMessageForm : public TForm {
public:
    TMessageForm(const AnsiString& message, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons);

protected:
    void LayOut() override;

private:
    int MessageWrapWidth() const;

    LPCWSTR icon_ = nullptr;
    TImage* image_ = nullptr;
    TLabel* label_ = nullptr;
    // Each button with the caption the builder gave it: the button keeps the
    // size that caption set, also once the program has relabelled it.
    struct BuiltButton {
        TButton* button;
        const char* builderCaption;
    };
    std::vector<BuiltButton> buttons_;
};

TMessageForm::TMessageForm(const AnsiString& message, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons)
    : TForm(Application)
{
    const TypeKind kind = KindOf(type);
    SetCaption(kind.caption);
    SetPosition(TPosition::poScreenCenter);
    icon_ = kind.icon;

    std::vector<const ButtonKind*> kinds;
    for (const ButtonKind& k : kButtonKinds)
        if (std::find(buttons.begin(), buttons.end(), k.button) != buttons.end()) kinds.push_back(&k);

    // The system's message font stays wherever it has the glyphs for the
    // texts; under a Western code page it may have no Japanese ones.
    std::wstring texts = ToWide(message);
    for (const ButtonKind* k : kinds) texts += ToWide(k->caption);
    LOGFONTW current{};
    GetObjectW(Font(), sizeof current, &current);
    const LOGFONTW chosen = FontForText(current, texts);
    if (lstrcmpW(chosen.lfFaceName, current.lfFaceName) != 0) SetFont(chosen);

    if (icon_) {
        image_ = new TImage(this, this);
        image_->SetName(MessageDialogName::Image);
    }
    label_ = new TLabel(this, this, true);
    label_->SetName(MessageDialogName::Message);
    label_->SetCaption(message);

    TButton* defaultButton = nullptr;
    TButton* cancelButton = nullptr;
    for (const ButtonKind* k : kinds) {
        auto* button = new TButton(this, this);
        button->SetName(k->name);
        button->SetCaption(k->caption);
        button->SetModalResult(k->modalResult);
        // The buttons form their own group, so the arrow keys stay on them.
        if (k == kinds.front()) button->SetGroupStart(true);
        if (k->button == TMsgDlgBtn::mbOK) defaultButton = button;
        if (k->button == TMsgDlgBtn::mbYes && !defaultButton) defaultButton = button;
        if (k->button == TMsgDlgBtn::mbCancel) cancelButton = button;
        if (k->button == TMsgDlgBtn::mbNo && !cancelButton) cancelButton = button;
        buttons_.push_back({button, k->caption});
    }
    // Icon and text go behind the buttons in the window order (the
    // component order stays): the buttons then form the first group,
    // and the arrow keys wrap among them instead of reaching the statics.
    for (TControl* still : {static_cast<TControl*>(image_), static_cast<TControl*>(label_)}) {
        if (!still) continue;
        SetWindowPos(still->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    (image_ ? static_cast<TControl*>(image_) : label_)->SetGroupStart(true);
    SetDefaultButton(defaultButton);
    SetCancelButton(cancelButton);
    OnCopy = [this](TObject*) { CopyToClipboard(Handle(), MessageDialogClipboardText(*this)); };
    LayOut();
}

int TMessageForm::MessageWrapWidth() const
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor))
        return GetSystemMetrics(SM_CXSCREEN) / 2;
    return (monitor.rcMonitor.right - monitor.rcMonitor.left) / 2;
}

void TMessageForm::LayOut()
{
    const int margin = Scale(kMargin);
    int textLeft = margin;
    int contentBottom = 0;
    if (image_) {
        const int size = Scale(kIconSize);
        image_->SetBounds(margin, margin, size, size);
        image_->Picture()->SetGraphic(std::make_unique<TIcon>(SystemIconOfSize(icon_, size)));
        image_->Invalidate();
        textLeft += size + Scale(kIconGap);
        contentBottom = margin + size;
    }

    // The message wraps at half the monitor's width; the label takes the
    // widest line that the wrapping left.
    const SIZE text = MeasureText(Font(), ToWide(label_->Caption()), DT_WORDBREAK | DT_NOPREFIX, MessageWrapWidth());
    label_->SetBounds(textLeft, margin, text.cx, text.cy);
    contentBottom = std::max(contentBottom, margin + static_cast<int>(text.cy));

    // One width for every button: the widest of the builder's captions, or
    // the least width.
    int buttonWidth = Scale(kButtonMinWidth);
    for (const BuiltButton& built : buttons_)
        buttonWidth = std::max(buttonWidth, static_cast<int>(MeasureText(Font(), ToWide(built.builderCaption), DT_SINGLELINE).cx) +
                                                2 * Scale(kButtonPadding));
    const int count = static_cast<int>(buttons_.size());
    const int gap = Scale(kButtonGap);
    const int rowWidth = count * buttonWidth + std::max(0, count - 1) * gap;
    int clientWidth = std::max(label_->Left() + label_->Width() + margin, rowWidth + 2 * margin);
    // Equal room on both sides of the row, to the pixel.
    if ((clientWidth - rowWidth) % 2 != 0) ++clientWidth;
    const int buttonTop = contentBottom + Scale(kTextToButtons);
    // At least the standard height, taller when the message font needs it;
    // the system's usual font needs less, so the usual layout stays.
    const int fontHeight = MeasureText(Font(), L"", DT_SINGLELINE).cy;
    const int buttonHeight = std::max(Scale(kButtonHeight), MulDiv(fontHeight, kButtonHeightInFontEighths, 8));
    int left = (clientWidth - rowWidth) / 2;
    for (const BuiltButton& built : buttons_) {
        built.button->SetBounds(left, buttonTop, buttonWidth, buttonHeight);
        left += buttonWidth + gap;
    }
    SetClientSize(clientWidth, buttonTop + buttonHeight + margin);
}

} // namespace

std::wstring MessageDialogClipboardText(const TForm& dialog)
{
    static const std::wstring kLine = L"---------------------------\r\n";
    std::wstring message;
    std::wstring buttons;
    for (int i = 0; i < dialog.ComponentCount(); ++i) {
        if (auto* label = dynamic_cast<TLabel*>(dialog.Components(i)); label && label->Name() == MessageDialogName::Message)
            message = ToWide(label->Caption());
        else if (auto* button = dynamic_cast<TButton*>(dialog.Components(i)))
            buttons += WithoutAccessKeys(ToWide(button->Caption())) + L"   ";
    }
    return kLine + ToWide(dialog.Caption()) + L"\r\n" + kLine + message + L"\r\n" + kLine + buttons + L"\r\n" + kLine;
}

TForm* CreateMessageDialog(const AnsiString& message, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons)
{
    // A constructor that fails has freed what it made.
    return new TMessageForm(message, type, buttons);
}
