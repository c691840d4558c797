#include "Win32Text.h"
#include <windows.h>
#include "ProductFacts.h"

namespace {
constexpr UINT kCodePage = NEMUSUZU_CODE_PAGE;
// The lead bytes that texts are stepped through by are this code page's.
static_assert(kCodePage == 932, "IsLeadByte932 knows code page 932 only");
}

std::wstring ToWide(std::string_view text)
{
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

AnsiString FromWide(std::wstring_view text)
{
    if (text.empty()) return {};
    // No best fit: a character that code page 932 cannot hold becomes the
    // default character "?", never a look-alike such as "-" for a soft
    // hyphen, which would turn an argument into a switch.
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    AnsiString out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}
