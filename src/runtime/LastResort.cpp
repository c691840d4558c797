#include "LastResort.h"
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include "Exception.h"
#include "Win32Text.h"

namespace {

std::wstring ModuleFileName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    return name;
}

} // namespace

AnsiString LastResortText(const Exception& error, std::string_view moduleName)
{
    char address[16];
    std::snprintf(address, sizeof address, "%08lX",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(error.Address())));
    AnsiString text = "モジュール '";
    text.append(moduleName);
    text += "' のアドレス ";
    text += address;
    text += " で例外 ";
    text += error.ClassName();
    text += " が発生しました。\r\n";
    text += error.Message();
    return text;
}

void ShowLastResortReport(const std::exception& error) noexcept
{
    try {
        std::wstring text;
        if (const auto* known = dynamic_cast<const Exception*>(&error)) {
            text = ToWide(LastResortText(*known, FromWide(ModuleFileName())));
        } else {
            const Exception wrapped(error.what());
            text = ToWide(LastResortText(wrapped, FromWide(ModuleFileName())));
        }
        MessageBoxW(nullptr, text.c_str(), L"エラー", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    } catch (...) {
        MessageBoxW(nullptr, L"Runtime error", L"エラー", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    }
}
