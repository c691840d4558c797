#include "KRNBaseCommonAboutForm.h"
#include <objbase.h>
#include <shellapi.h>
#include "Button.h"
#include "Image.h"
#include "Label.h"
#include "Memo.h"
#include "Win32Text.h"

namespace {

using Form = T_KRNBaseCommonAboutForm;

// The member that holds a control: `make` creates the control, owned and
// shown by the form, and keeps it in the member; `get` reads the member.
// Creation and layout both reach the control through it.
struct ControlSlot {
    TControl* (*make)(Form&);
    TControl* (*get)(const Form&);
};

template <typename Kind, Kind* Form::*Member>
constexpr ControlSlot Slot{[](Form& form) -> TControl* { return form.*Member = new Kind(&form, &form); },
                           [](const Form& form) -> TControl* { return form.*Member; }};

// The layout at 96 pixels per inch, in creation order, which is also the tab
// order: the memo (not a tab stop), then the buttons.
struct ControlRow {
    ControlSlot slot;
    const char* name;
    int left, top, width, height;
    const char* caption;  // "": none
    bool bold;
};

constexpr ControlRow kControls[] = {
    {Slot<TImage, &Form::imgAppIcon>, "imgAppIcon", 12, 12, 48, 48, "", false},
    {Slot<TLabel, &Form::lblProductName>, "lblProductName", 72, 12, 94, 12, "lblProductName", true},
    {Slot<TLabel, &Form::lblProductVersion>, "lblProductVersion", 72, 32, 90, 12, "lblProductVersion", false},
    {Slot<TLabel, &Form::lblCompanyName>, "lblCompanyName", 72, 52, 88, 12, "lblCompanyName", false},
    {Slot<TLabel, &Form::lblCopyright>, "lblCopyright", 72, 72, 61, 12, "lblCopyright", false},
    {Slot<TMemo, &Form::memAppendix>, "memAppendix", 12, 108, 469, 103, "", false},
    {Slot<TButton, &Form::btnClose>, "btnClose", 334, 8, 147, 25, "閉じる(&C)", false},
    {Slot<TButton, &Form::btnJumpToUserRegSite>, "btnJumpToUserRegSite", 334, 40, 147, 25,
     "ユーザー登録ページへ(&R)", false},
    {Slot<TButton, &Form::btnContactSite>, "btnContactSite", 334, 72, 147, 25, "お問い合せフォームへ(&T)", false},
};

constexpr int kClientWidth = 494;
constexpr int kClientHeight = 224;
constexpr const char* kPlaceholderCaption = "ProgramName のバージョン情報";
constexpr wchar_t kFontFace[] = L"ＭＳ Ｐゴシック";
constexpr int kFontHeight = 12;

bool gComInitialized = false;

} // namespace

T_KRNBaseCommonAboutForm::T_KRNBaseCommonAboutForm(TComponent* owner) : TForm(owner)
{
    SetName("_KRNBaseCommonAboutForm");
    SetCaption(kPlaceholderCaption);
    SetPosition(TPosition::poDesktopCenter);
    SetFont(LayoutFont(kFontFace, kFontHeight, SHIFTJIS_CHARSET));
    for (const ControlRow& row : kControls) {
        TControl* control = row.slot.make(*this);
        control->SetName(row.name);
        if (auto* label = dynamic_cast<TLabel*>(control); label && row.bold)
            label->SetOwnFont(LayoutFont(kFontFace, kFontHeight, SHIFTJIS_CHARSET, true));
        if (*row.caption) control->SetCaption(row.caption);
    }
    LayOut();
    // The memo has no visible label; assistive tools read this name for it.
    memAppendix->SetAccessibleName("付記");

    // The buttons form their own group, so the arrow keys stay on them.
    btnClose->SetGroupStart(true);
    btnClose->OnClick = [this](TObject* sender) { btnCloseClick(sender); };
    btnJumpToUserRegSite->OnClick = [this](TObject* sender) { btnJumpToUserRegSiteClick(sender); };
    btnContactSite->OnClick = [this](TObject* sender) { btnContactSiteClick(sender); };
    // FormShow is virtual: a derived form's runs in place of this one.
    OnShow = [this](TObject* sender) { FormShow(sender); };
}

void T_KRNBaseCommonAboutForm::LayOut()
{
    SetClientSize(Scale(kClientWidth), Scale(kClientHeight));
    for (const ControlRow& row : kControls) {
        TControl* control = row.slot.get(*this);
        control->SetBounds(Scale(row.left), Scale(row.top), Scale(row.width), Scale(row.height));
        // Labels fit their texts, measured in the font of this resolution.
        if (auto* label = dynamic_cast<TLabel*>(control)) label->AdjustSize();
    }
    TrimLayout();
}

void T_KRNBaseCommonAboutForm::TrimLayout()
{
    if (!memAppendix->Visible()) SetClientHeight(memAppendix->Top() - 1);
    if (!imgAppIcon->Visible())
        for (TLabel* label : {lblProductName, lblProductVersion, lblCompanyName, lblCopyright})
            label->SetLeft(imgAppIcon->Left());
}

void T_KRNBaseCommonAboutForm::SetEnableRegSite(bool flag)
{
    if (registerURL_.empty()) return;
    enableRegSite_ = flag;
    btnJumpToUserRegSite->SetEnabled(flag);
}

void T_KRNBaseCommonAboutForm::AddAppendixText(const AnsiString& text) { memAppendix->AddLine(Trim(text)); }

void T_KRNBaseCommonAboutForm::FormShow(TObject*)
{
    // Without an address there is nothing to open; a flag that switched the
    // button off keeps it off.
    btnJumpToUserRegSite->SetEnabled(!registerURL_.empty() && enableRegSite_);

    if (Trim(memAppendix->Text()).empty()) memAppendix->SetVisible(false);
    if (!imgAppIcon->Picture()->Graphic()) imgAppIcon->SetVisible(false);
    TrimLayout();
}

void T_KRNBaseCommonAboutForm::OpenSite(const AnsiString& url)
{
    // The shell asks for COM, apartment-threaded and without OLE1 DDE.
    if (!gComInitialized)
        gComInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    // The result is ignored: nothing is shown on failure and the dialog stays.
    ShellExecuteW(Handle(), nullptr, ToWide(url).c_str(), nullptr, nullptr, SW_SHOW);
}

void T_KRNBaseCommonAboutForm::btnCloseClick(TObject*) { Close(); }

void T_KRNBaseCommonAboutForm::btnJumpToUserRegSiteClick(TObject*) { OpenSite(registerURL_); }

void T_KRNBaseCommonAboutForm::btnContactSiteClick(TObject*) { OpenSite(inquiryURL_); }

void KRNBaseCommonAboutForm_Finalize()
{
    if (gComInitialized) CoUninitialize();
    gComInitialized = false;
}
