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
    const AnsiString& RegisterURL() const { return fRegisterURL; }
    bool EnableRegSite() const { return fEnableRegSite; }
    const AnsiString& InquiryURL() const { return fInquiryURL; }
    bool UseVersionInfoFromFile() const { return fUseVersionInfoFromFile; }
    // The owned list itself: callers may change it in place.
    TStrings* Appendix() const { return fAppendix.get(); }
    const AnsiString& Copyright() const { return fCopyright; }
    const AnsiString& CompanyName() const { return fCompanyName; }
    const AnsiString& ProductVersion() const { return fProductVersion; }
    // The owned picture itself.
    TPicture* Picture() const { return fPicture.get(); }
    const AnsiString& ProductName() const { return fProductName; }

    void SetPicture(const TPicture* picture) { fPicture->Assign(picture); }
    void SetProductName(const AnsiString& text) { fProductName = text; }
    void SetProductVersion(const AnsiString& text) { fProductVersion = text; }
    void SetCompanyName(const AnsiString& text) { fCompanyName = text; }
    void SetCopyright(const AnsiString& text) { fCopyright = text; }
    void SetUseVersionInfoFromFile(bool flag) { fUseVersionInfoFromFile = flag; }
    void SetAppendix(const TStrings* lines) { fAppendix->Assign(lines); }
    void SetEnableRegSite(bool flag) { fEnableRegSite = flag; }
    void SetInquiryURL(const AnsiString& url) { fInquiryURL = url; }
    void SetRegisterURL(const AnsiString& url) { fRegisterURL = url; }

    // The maker's pages that the link buttons open unless told otherwise.
    static const char* const DefaultRegisterURL;
    static const char* const DefaultInquiryURL;

private:
    // The defaults, in one place.
    AnsiString fRegisterURL = DefaultRegisterURL;
    bool fEnableRegSite = true;
    AnsiString fInquiryURL = DefaultInquiryURL;
    bool fUseVersionInfoFromFile = false;
    std::unique_ptr<TStringList> fAppendix = std::make_unique<TStringList>();
    AnsiString fCopyright;
    AnsiString fCompanyName;
    AnsiString fProductVersion;
    std::unique_ptr<TPicture> fPicture = std::make_unique<TPicture>();
    AnsiString fProductName;
};
