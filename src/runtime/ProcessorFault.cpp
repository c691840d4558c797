#include "ProcessorFault.h"
#include "LastResort.h"
#include "Units.h"

namespace {

AnsiString Hex(ULONG_PTR value) { return HexText(static_cast<std::uint32_t>(value), 8); }

// Windows' first two parameters of an access violation: what the
// instruction did (0 read, 1 write, 8 execute) and where.
AnsiString AccessViolationMessage(const EXCEPTION_RECORD& record)
{
    if (record.NumberParameters < 2) return "アクセス違反が発生しました";
    const ULONG_PTR kind = record.ExceptionInformation[0];
    const char* access = kind == 1 ? "への書き込み" : kind == 8 ? "の実行" : "からの読み込み";
    return "アドレス " + Hex(record.ExceptionInformation[1]) + " " + access + "でアクセス違反が発生しました";
}

volatile LONG gReporting = 0;

LONG WINAPI ReportAndHalt(EXCEPTION_POINTERS* pointers) noexcept
{
    // A second fault, in the report or in a unit's exit: nothing more is
    // tried in a process whose state two faults have left unknown.
    if (InterlockedExchange(&gReporting, 1) != 0) ExitProcess(1);
    try {
        ShowLastResortReport(*ProcessorFaultError(*pointers->ExceptionRecord));
    } catch (...) {
        ShowBareErrorBox();
    }
    Halt(1);
}

} // namespace

std::unique_ptr<EExternal> ProcessorFaultError(const EXCEPTION_RECORD& record)
{
    const void* address = record.ExceptionAddress;
    const DWORD code = record.ExceptionCode;
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return std::make_unique<EAccessViolation>(AccessViolationMessage(record), address, code);
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return std::make_unique<EDivByZero>("0 で除算しました", address, code);
    default:
        return std::make_unique<EExternal>("外部例外 " + Hex(code) + " が発生しました", address, code);
    }
}

void ReportUnhandledFaults() noexcept { SetUnhandledExceptionFilter(&ReportAndHalt); }
