#include "LastResort.h"
#include <windows.h>
#include <cstdint>
#include <typeinfo>
#include "Exception.h"
#include "Modules.h"
#include "ProcessorFault.h"
#include "TypeName.h"
#include "Units.h"
#include "Win32Text.h"

namespace {

// The program's file name without its folder.
std::wstring ProgramFileName()
{
    const std::wstring path = ModuleFileName();
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

AnsiString LastResortText(const std::exception& error, std::string_view moduleName)
{
    const auto* known = dynamic_cast<const Exception*>(&error);
    const AnsiString address =
        HexText(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(known ? known->Address() : nullptr)), 8);
    AnsiString text = "モジュール '";
    text.append(moduleName);
    text += "' のアドレス ";
    text += address;
    text += " で例外 ";
    text += known ? AnsiString(known->ClassName()) : ClassNameOf(typeid(error));
    text += " が発生しました。\r\n";
    text += known ? known->Message() : AnsiString(error.what());
    return text;
}

void ShowLastResortReport(const std::exception& error) noexcept
{
    try {
        const std::wstring text = ToWide(LastResortText(error, FromWide(ProgramFileName())));
        MessageBoxW(nullptr, text.c_str(), L"エラー", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    } catch (...) {
        ShowBareErrorBox();
    }
}

void ShowBareErrorBox() noexcept
{
    MessageBoxW(nullptr, L"Runtime error", L"エラー", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

const std::exception& UnknownError() noexcept
{
    // Made on first use, never at start-up.
    static const Exception unknown("Unknown error");
    return unknown;
}

// The library's default terminate handler writes the exception's type to a
// console that a GUI program does not have, and brings a demangler of some
// 50 KB for it. This one shows the report instead; the program then ends at
// once, as after any call of std::terminate, with the exit code of any error
// that escapes the body, 1; the units do not end. Every program that reports
// through ShowLastResortReport links this file, and with it this definition
// in place of the library's.
// WARNING: it replaces libstdc++'s vterminate.o at link time. Another
// definition in the link (a library that brings its own verbose handler)
// fails with "multiple definition". A handler set with std::set_terminate
// still takes the place of this one.
namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const EExternal& fault) {
            // A processor fault raised as an error that met a frame it may
            // not leave (a destructor, a callback of Windows') ends as an
            // unhandled fault does, the units too.
            ShowLastResortReport(fault);
            Halt(1);
        } catch (const std::exception& error) {
            ShowLastResortReport(error);
        } catch (...) {
            ShowLastResortReport(UnknownError());
        }
    } else {
        ShowLastResortReport(Exception("Runtime error"));
    }
    ExitProcess(1);
}

} // namespace __gnu_cxx
