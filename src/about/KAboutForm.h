#pragma once
// A non-visual component that holds an about box's settings and shows a
// fresh version-information dialog on each Execute.
#include <memory>
#include "Classes.h"
#include "Graphics.h"
#include "Strings.h"

class TKAboutForm : public TComponent {
public:
    explicit TKAboutForm(TComponent* owner);
    ~TKAboutForm() override;

    void Execute();

    // The component's settings. This program only sets them; the getters
    // are for other programs that use the component.
    const AnsiString& RegisterURL() const { return registerURL_; }
    bool EnableRegSite() const { return enableRegSite_; }
    const AnsiString& InquiryURL() const { return inquiryURL_; }
    bool UseVersionInfoFromFile() const { return useVersionInfoFromFile_; }
    // The owned list itself: callers may change it in place.
    TStrings* Appendix() const { return appendix_.get(); }
    const AnsiString& Copyright() const { return copyright_; }
    const AnsiString& CompanyName() const { return companyName_; }
    const AnsiString& ProductVersion() const { return productVersion_; }
    // The owned picture itself.
    TPicture* Picture() const { return picture_.get(); }
    const AnsiString& ProductName() const { return productName_; }

    void SetPicture(const TPicture* picture) { picture_->Assign(picture); }
    void SetProductName(const AnsiString& text) { productName_ = text; }
    void SetProductVersion(const AnsiString& text) { productVersion_ = text; }
    void SetCompanyName(const AnsiString& text) { companyName_ = text; }
    void SetCopyright(const AnsiString& text) { copyright_ = text; }
    void SetUseVersionInfoFromFile(bool flag) { useVersionInfoFromFile_ = flag; }
    void SetAppendix(const TStrings* lines) { appendix_->Assign(lines); }
    void SetEnableRegSite(bool flag) { enableRegSite_ = flag; }
    void SetInquiryURL(const AnsiString& url) { inquiryURL_ = url; }
    void SetRegisterURL(const AnsiString& url) { registerURL_ = url; }

    // The maker's pages that the link buttons open unless told otherwise.
    static const char* const DefaultRegisterURL;
    static const char* const DefaultInquiryURL;

private:
    // The defaults, in one place.
    AnsiString registerURL_ = DefaultRegisterURL;
    bool enableRegSite_ = true;
    AnsiString inquiryURL_ = DefaultInquiryURL;
    bool useVersionInfoFromFile_ = false;
    std::unique_ptr<TStringList> appendix_ = std::make_unique<TStringList>();
    AnsiString copyright_;
    AnsiString companyName_;
    AnsiString productVersion_;
    std::unique_ptr<TPicture> picture_ = std::make_unique<TPicture>();
    AnsiString productName_;
};
