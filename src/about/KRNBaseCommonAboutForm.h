#pragma once
// The maker's reusable about dialog: icon, four text lines, an appendix box,
// Close and two buttons that open the registration and inquiry pages.
#include "Form.h"

class TButton;
class TImage;
class TLabel;
class TMemo;

class T_KRNBaseCommonAboutForm : public TForm {
public:
    explicit T_KRNBaseCommonAboutForm(TComponent* owner);

    void SetRegisterURL(const AnsiString& url) { registerURL_ = url; }
    void SetInquiryURL(const AnsiString& url) { inquiryURL_ = url; }
    void SetEnableRegSite(bool flag);
    void AddAppendixText(const AnsiString& text);
    void OpenSite(const AnsiString& url);

    // Show handler; a derived form runs its own in place of it and chains here last.
    virtual void FormShow(TObject* sender);
    void btnCloseClick(TObject* sender);
    void btnJumpToUserRegSiteClick(TObject* sender);
    void btnContactSiteClick(TObject* sender);

    TImage* imgAppIcon = nullptr;
    TLabel* lblProductName = nullptr;
    TLabel* lblProductVersion = nullptr;
    TLabel* lblCompanyName = nullptr;
    TLabel* lblCopyright = nullptr;
    TMemo* memAppendix = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnJumpToUserRegSite = nullptr;
    TButton* btnContactSite = nullptr;

protected:
    void LayOut() override;

private:
    // What the show handler trims: the height of a hidden memo, the room of
    // a hidden picture.
    void TrimLayout();

    AnsiString registerURL_;
    AnsiString inquiryURL_;
    bool enableRegSite_ = true;
};

// Unit exit: balances the COM start-up that the first shell call made.
void KRNBaseCommonAboutForm_Finalize();
