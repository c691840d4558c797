#include "ProcessorFault.h"
#include <exception>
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
        RaiseProcessorFault(*pointers->ExceptionRecord);
    } catch (const EExternal& fault) {
        ShowLastResortReport(fault);
    } catch (...) {
        ShowBareErrorBox();
    }
    Halt(1);
}

} // namespace

void RaiseProcessorFault(const EXCEPTION_RECORD& record)
{
    const void* address = record.ExceptionAddress;
    const DWORD code = record.ExceptionCode;
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        throw EAccessViolation(AccessViolationMessage(record), address, code);
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        throw EDivByZero("0 で除算しました", address, code);
    default:
        throw EExternal("外部例外 " + Hex(code) + " が発生しました", address, code);
    }
}

// A fault to be raised: the handler below cannot throw through Windows'
// dispatcher, so it resumes the thread at FaultEntry, which stands in for
// the faulting instruction's call of RaisePendingFault. The return address
// it pushes lies one byte into that instruction: the unwinder looks up the
// byte before a return address, and so finds the instruction itself, its
// frame and its unwind entry.
namespace {
EXCEPTION_RECORD gPendingFault;
ULONG_PTR gRaisingBegin = 0;
ULONG_PTR gRaisingEnd = 0;
} // namespace

extern "C" {
ULONG_PTR gPendingFaultReturn = 0;
void FaultEntry();

[[noreturn]] __attribute__((used)) void RaisePendingFault() { RaiseProcessorFault(gPendingFault); }
}

// Pushed here, once the dispatcher has resumed the thread: while the
// handler runs, its records may lie just below the faulting stack pointer.
// A jump, not a call, so that no frame of its own stands between
// RaisePendingFault and the faulting one.
asm(".section .text$FaultEntry,\"x\"\n"
    "_FaultEntry:\n"
    "    pushl _gPendingFaultReturn\n"
    "    jmp _RaisePendingFault\n");

namespace {

// A vectored handler is asked before any frame's handler, and returning
// EXCEPTION_CONTINUE_EXECUTION resumes the thread in the context it was
// handed (learn.microsoft.com, "Vectored Exception Handling" and
// "PVECTORED_EXCEPTION_HANDLER callback function"); under Wine the cases of
// tests/e2e/FaultTest.cpp show it.
LONG WINAPI RaiseAtFault(EXCEPTION_POINTERS* pointers) noexcept
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    CONTEXT& context = *pointers->ContextRecord;
    const auto at = reinterpret_cast<ULONG_PTR>(record.ExceptionAddress);
    const bool raisable =
        record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || record.ExceptionCode == EXCEPTION_INT_DIVIDE_BY_ZERO;
    // Inside a catch block a second error would replace the one being
    // handled, or be lost: in the error box's own code that is the report
    // itself failing.
    if (!raisable || (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) || at < gRaisingBegin || at >= gRaisingEnd ||
        gReporting || gUnitsEnding || std::current_exception())
        return EXCEPTION_CONTINUE_SEARCH;
    gPendingFault = record;
    gPendingFaultReturn = at + 1;
    context.Eip = reinterpret_cast<DWORD>(&FaultEntry);
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

void HandleProcessorFaults(const void* raisingBegin, const void* raisingEnd) noexcept
{
    SetUnhandledExceptionFilter(&ReportAndHalt);
    gRaisingBegin = reinterpret_cast<ULONG_PTR>(raisingBegin);
    gRaisingEnd = reinterpret_cast<ULONG_PTR>(raisingEnd);
    // Asked before any handler on the stack, so that no handler of Windows'
    // that a fault of ours passes through can take it for its own.
    AddVectoredExceptionHandler(1, &RaiseAtFault);
}
