#include "KRNBaseCommonAboutForm.h"
#include <objbase.h>
#include <shellapi.h>
#include "Button.h"
#include "Image.h"
#include "Label.h"
#include "Memo.h"
#include "Win32Text.h"

namespace {

// Layout at 96 pixels per inch: left, top, width, height, caption.
struct Place {
    int left, top, width, height;
    const char* caption;
};

constexpr int kClientWidth = 494;
constexpr int kClientHeight = 224;
constexpr Place kImgAppIcon{12, 12, 48, 48, ""};
constexpr Place kLblProductName{72, 12, 94, 12, "lblProductName"};
constexpr Place kLblProductVersion{72, 32, 90, 12, "lblProductVersion"};
constexpr Place kLblCompanyName{72, 52, 88, 12, "lblCompanyName"};
constexpr Place kLblCopyright{72, 72, 61, 12, "lblCopyright"};
constexpr Place kMemAppendix{12, 108, 469, 103, ""};
constexpr Place kBtnClose{334, 8, 147, 25, "閉じる(&C)"};
constexpr Place kBtnJumpToUserRegSite{334, 40, 147, 25, "ユーザー登録ページへ(&R)"};
constexpr Place kBtnContactSite{334, 72, 147, 25, "お問い合せフォームへ(&T)"};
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
    SetClientSize(Scale(kClientWidth), Scale(kClientHeight));

    auto place = [this](TControl* control, const char* name, const Place& p) {
        control->SetName(name);
        control->SetBounds(Scale(p.left), Scale(p.top), Scale(p.width), Scale(p.height));
        if (*p.caption) control->SetCaption(p.caption);
    };
    // Creation order is also the tab order: the memo (not a tab stop), then the buttons.
    imgAppIcon = new TImage(this, this);
    place(imgAppIcon, "imgAppIcon", kImgAppIcon);
    lblProductName = new TLabel(this, this);
    lblProductName->SetOwnFont(LayoutFont(kFontFace, kFontHeight, SHIFTJIS_CHARSET, true));
    place(lblProductName, "lblProductName", kLblProductName);
    lblProductVersion = new TLabel(this, this);
    place(lblProductVersion, "lblProductVersion", kLblProductVersion);
    lblCompanyName = new TLabel(this, this);
    place(lblCompanyName, "lblCompanyName", kLblCompanyName);
    lblCopyright = new TLabel(this, this);
    place(lblCopyright, "lblCopyright", kLblCopyright);
    memAppendix = new TMemo(this, this);
    place(memAppendix, "memAppendix", kMemAppendix);
    btnClose = new TButton(this, this);
    place(btnClose, "btnClose", kBtnClose);
    btnJumpToUserRegSite = new TButton(this, this);
    place(btnJumpToUserRegSite, "btnJumpToUserRegSite", kBtnJumpToUserRegSite);
    btnContactSite = new TButton(this, this);
    place(btnContactSite, "btnContactSite", kBtnContactSite);

    // The buttons form their own group, so the arrow keys stay on them.
    btnClose->SetGroupStart(true);
    btnClose->OnClick = [this](TObject* sender) { btnCloseClick(sender); };
    btnJumpToUserRegSite->OnClick = [this](TObject* sender) { btnJumpToUserRegSiteClick(sender); };
    btnContactSite->OnClick = [this](TObject* sender) { btnContactSiteClick(sender); };
    // Bound by name: a derived form's FormShow runs in place of this one.
    OnShow = [this](TObject* sender) { FormShow(sender); };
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

    if (Trim(memAppendix->Text()).empty()) {
        SetClientHeight(memAppendix->Top() - 1);
        memAppendix->SetVisible(false);
    }
    if (!imgAppIcon->Picture()->Graphic()) {
        imgAppIcon->SetVisible(false);
        for (TLabel* label : {lblProductName, lblProductVersion, lblCompanyName, lblCopyright})
            label->SetLeft(imgAppIcon->Left());
    }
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
