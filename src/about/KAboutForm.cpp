#include "KAboutForm.h"
#include "Application.h"
#include "Image.h"
#include "KRNGUICommonAboutForm.h"
#include "ProductFacts.h"

const char* const TKAboutForm::DefaultRegisterURL = "https://" NEMUSUZU_SITE_HOST NEMUSUZU_REGISTER_PAGE;
const char* const TKAboutForm::DefaultInquiryURL = "https://" NEMUSUZU_SITE_HOST NEMUSUZU_INQUIRY_PAGE;

TKAboutForm::TKAboutForm(TComponent* owner) : TComponent(owner) {}

TKAboutForm::~TKAboutForm()
{
    // The list, then the picture, then the component itself.
    fAppendix.reset();
    fPicture.reset();
}

void TKAboutForm::Execute()
{
    auto* dialog = new T_KRNGUICommonAboutForm(Application);
    // Released on every way out; destroyed when a message loop next runs,
    // or with Application at exit.
    const ReleaseOnScopeExit release(dialog);

    dialog->SetUseVersionInfoFromFile(fUseVersionInfoFromFile);
    dialog->SetInquiryURL(fInquiryURL);
    dialog->SetRegisterURL(fRegisterURL);
    dialog->imgAppIcon->SetPicture(fPicture.get());
    dialog->SetEnableRegSite(fEnableRegSite);
    dialog->AddAppendixText(fAppendix->Text());
    if (!fUseVersionInfoFromFile) {
        dialog->SetProductName(fProductName);
        dialog->SetProductVersion(fProductVersion);
        dialog->SetCompanyName(fCompanyName);
        dialog->SetCopyright(fCopyright);
    }
    dialog->ShowModal();
}
