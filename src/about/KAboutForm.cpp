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
    appendix_.reset();
    picture_.reset();
}

void TKAboutForm::Execute()
{
    auto* dialog = new T_KRNGUICommonAboutForm(Application);
    // Released on every way out; destroyed when a message loop next runs,
    // or with Application at exit.
    const ReleaseOnScopeExit release(dialog);

    dialog->SetUseVersionInfoFromFile(useVersionInfoFromFile_);
    dialog->SetInquiryURL(inquiryURL_);
    dialog->SetRegisterURL(registerURL_);
    dialog->imgAppIcon->SetPicture(picture_.get());
    dialog->SetEnableRegSite(enableRegSite_);
    dialog->AddAppendixText(appendix_->Text());
    if (!useVersionInfoFromFile_) {
        dialog->SetProductName(productName_);
        dialog->SetProductVersion(productVersion_);
        dialog->SetCompanyName(companyName_);
        dialog->SetCopyright(copyright_);
    }
    dialog->ShowModal();
}
