/*
 * Reads strings out of an executable's version block through version.dll and puts them, or four
 * stored texts, into the dialog's caption and labels when the form is shown. FormShow asks
 * GetVersionInfoValue for each string; that checks the program's own resource in memory, then has
 * GetVersionInfoValueFrom read the block from the file and look the string up by translation and
 * key. The library's handle and entry points sit in one global record, filled on first use and
 * emptied by the finalizer.
 */
#include "KRNGUICommonAboutForm.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <windows.h>
#include "Application.h"
#include "Exception.h"
#include "Graphics.h"
#include "Image.h"
#include "Label.h"
#include "Modules.h"
#include "VersionText.h"
#include "Win32Handles.h"
#include "Win32Text.h"

// Must stay in the order of the VersionInfoKey enum, whose values index it: vkProductName is 9 and
// picks "ProductName".
const std::array<const char*, vkCount> VersionInfoKeys = {
    "Comments",     "CompanyName",      "FileDescription", "FileVersion",    "InternalName", "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild",
};

namespace {

constexpr char kCaptionSuffix[] = " のバージョン情報";

// version.dll is not a known DLL: it is loaded from System32 only, never
// from the program's folder, and only when first needed.
struct VersionApi {
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    UniqueModule module;
    SizeFn getSize = nullptr;
    InfoFn getInfo = nullptr;
    QueryFn query = nullptr;
};

constinit VersionApi gVersionApi;

const VersionApi* LoadVersionApi()
{
    // A failed load leaves the module empty, so the next call tries again; after a successful one
    // the entry points are not looked up anew.
    if (!gVersionApi.module) {
        HMODULE module = LoadSystemLibrary(L"version.dll");
        if (!module) return nullptr;
        gVersionApi.module.Reset(module);
        gVersionApi.getSize = OptionalFunction<VersionApi::SizeFn>(module, "GetFileVersionInfoSizeW");
        gVersionApi.getInfo = OptionalFunction<VersionApi::InfoFn>(module, "GetFileVersionInfoW");
        gVersionApi.query = OptionalFunction<VersionApi::QueryFn>(module, "VerQueryValueW");
    }
    // One missing entry point makes the whole set unavailable, so callers need a single null test.
    return gVersionApi.getSize && gVersionApi.getInfo && gVersionApi.query ? &gVersionApi : nullptr;
}

constexpr char kReadFailed[] = "情報の取得に失敗しました";

enum class OwnVersionResource { Missing, Sound, Damaged };

// The program's own version resource, checked against the loaded image.
// version.dll copies the resource as its directory entry states, on Windows
// and under Wine alike, so a damaged entry must be refused before that.
OwnVersionResource CheckOwnVersionResource()
{
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    if (!found) return OwnVersionResource::Missing;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(self);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(self) + dos->e_lfanew);
    const auto begin = reinterpret_cast<std::uintptr_t>(self);
    const std::uintptr_t end = begin + nt->OptionalHeader.SizeOfImage;
    const DWORD size = SizeofResource(self, found);
    const auto at = reinterpret_cast<std::uintptr_t>(LockResource(LoadResource(self, found)));
    // The order matters: once at > end is ruled out, end - at cannot wrap. In an image of 0x1000
    // bytes, a resource at offset 0xF00 with size 0x200 exceeds the 0x100 left and is Damaged.
    if (!at || at < begin || at > end || size > end - at) return OwnVersionResource::Damaged;
    return OwnVersionResource::Sound;
}

} // namespace

T_KRNGUICommonAboutForm::T_KRNGUICommonAboutForm(TComponent* owner) : T_KRNBaseCommonAboutForm(owner)
{
    SetName("_KRNGUICommonAboutForm");
}

void T_KRNGUICommonAboutForm::GetVersionInfoValue(std::uint8_t index, AnsiString& value)
{
    switch (CheckOwnVersionResource()) {
    case OwnVersionResource::Missing: return;
    case OwnVersionResource::Damaged: throw Exception(kReadFailed);
    case OwnVersionResource::Sound: break;
    }
    GetVersionInfoValueFrom(Application->ExeNameWide(), index, value);
}

void T_KRNGUICommonAboutForm::GetVersionInfoValueFrom(const std::wstring& path, std::uint8_t index, AnsiString& value)
{
    const VersionApi* api = LoadVersionApi();
    // Up to the size query a failure leaves value as it was; from the allocation on, a failure to
    // get the block or its translation throws.
    if (!api) return;
    DWORD unused = 0;
    const DWORD size = api->getSize(path.c_str(), &unused);
    if (size == 0) return;
    // A block that cannot be held or read is reported like one without a
    // translation table, never with the C++ library's own words.
    std::vector<BYTE> block;
    try {
        block.resize(size);
    } catch (...) {
        throw Exception(kReadFailed);
    }
    if (!api->getInfo(path.c_str(), 0, size, block.data())) throw Exception(kReadFailed);

    void* data = nullptr;
    UINT length = 0;
    // The return value is not looked at: length, preset to 0, tells whether an entry was found.
    api->query(block.data(), L"\\VarFileInfo\\Translation", &data, &length);
    if (length == 0) throw Exception(kReadFailed);
    std::uint32_t translation = 0;
    // Only the first language and code page pair is used; an entry shorter than four bytes leaves
    // the remaining bits zero.
    std::memcpy(&translation, data, std::min<std::size_t>(sizeof translation, length));

    // at() throws std::out_of_range for an index of vkCount or more.
    const AnsiString subBlock = StringFileInfoPath(translation, VersionInfoKeys.at(index));
    data = nullptr;
    length = 0;
    api->query(block.data(), ToWide(subBlock).c_str(), &data, &length);
    if (length == 0 || !data) return;
    // The reported length (in characters) never reaches past the block.
    const auto* chars = static_cast<const wchar_t*>(data);
    const auto* end = reinterpret_cast<const wchar_t*>(block.data() + block.size());
    // Counted in whole wide characters: with 10 left in the block and a reported length of 40, 10
    // are converted.
    const std::size_t available = chars < end ? static_cast<std::size_t>(end - chars) : 0;
    const AnsiString bytes = FromWide(std::wstring_view(chars, std::min<std::size_t>(length, available)));
    value = VersionValueText(bytes.data(), bytes.size());
}

void T_KRNGUICommonAboutForm::FormShow(TObject* sender)
{
    if (useVersionInfoFromFile_) {
        AnsiString caption;
        GetVersionInfoValue(vkProductName, caption);
        SetCaption(caption + kCaptionSuffix);
        // The picture takes ownership of what it is given, so it gets a copy and Application keeps
        // its own icon.
        auto icon = std::make_unique<TIcon>();
        icon->CopyFrom(Application->Icon());
        imgAppIcon->Picture()->SetGraphic(std::move(icon));
        imgAppIcon->Invalidate();
        const std::pair<TLabel*, std::uint8_t> lines[] = {
            {lblProductName, vkProductName}, {lblProductVersion, vkFileVersion},
            {lblCompanyName, vkCompanyName}, {lblCopyright, vkLegalCopyright}};
        for (const auto& [label, key] : lines) {
            // Fresh for each row: a missing string then gives an empty label, not the previous
            // row's text.
            AnsiString text;
            GetVersionInfoValue(key, text);
            label->SetCaption(text);
        }
    } else {
        SetCaption(productName_ + kCaptionSuffix);
        lblProductName->SetCaption(productName_);
        lblProductVersion->SetCaption(productVersion_);
        lblCompanyName->SetCaption(companyName_);
        lblCopyright->SetCaption(copyright_);
    }
    // Runs last because the base hides the picture when it holds no graphic, so the icon must
    // already be set.
    T_KRNBaseCommonAboutForm::FormShow(sender);
}

void KRNGUICommonAboutForm_Finalize()
{
    // Clears the function pointers together with the module, so a later call loads the library
    // again instead of using stale addresses.
    gVersionApi = VersionApi{};
}
