#pragma once
// The about dialog that fills itself, when shown, from the running
// executable's version block or from four stored texts.
#include <array>
#include <cstdint>
#include <string>
#include "KRNBaseCommonAboutForm.h"

// Indices into VersionInfoKeys, for the dialog and its tests alike.
enum VersionInfoKey : std::uint8_t {
    vkComments,
    vkCompanyName,
    vkFileDescription,
    vkFileVersion,
    vkInternalName,
    vkLegalCopyright,
    vkLegalTrademarks,
    vkOriginalFilename,
    vkPrivateBuild,
    vkProductName,
    vkProductVersion,
    vkSpecialBuild,
    vkCount
};

// The standard key names of a version block's string table.
extern const std::array<const char*, vkCount> VersionInfoKeys;

class T_KRNGUICommonAboutForm : public T_KRNBaseCommonAboutForm {
public:
    explicit T_KRNGUICommonAboutForm(TComponent* owner);

    void SetUseVersionInfoFromFile(bool flag) { useVersionInfoFromFile_ = flag; }
    void SetCompanyName(const AnsiString& text) { companyName_ = text; }
    void SetProductName(const AnsiString& text) { productName_ = text; }
    void SetProductVersion(const AnsiString& text) { productVersion_ = text; }
    void SetCopyright(const AnsiString& text) { copyright_ = text; }

    // Replaces `value` by the running executable's string for
    // VersionInfoKeys[index], or leaves it when there is none.
    void GetVersionInfoValue(std::uint8_t index, AnsiString& value);
    // The same for the file at `path`.
    static void GetVersionInfoValueFrom(const std::wstring& path, std::uint8_t index, AnsiString& value);

    void FormShow(TObject* sender) override;

private:
    bool useVersionInfoFromFile_ = false;
    AnsiString companyName_;
    AnsiString productName_;
    AnsiString productVersion_;
    AnsiString copyright_;
};

// Unit exit: lets go of version.dll.
void KRNGUICommonAboutForm_Finalize();
