// The stack protector's guard value and failure routines, in place of libssp's.
// libssp draws its guard in a constructor through CryptGenRandom, which loads
// advapi32, bcrypt, crypt32 and the rsaenh provider on every start; with these
// definitions its object (ssp.o) is not linked, while its checked buffer calls
// (__memcpy_chk and the like, which end in __chk_fail) still are.
//
// Compiled without the protector: the entry point below runs before the guard
// is set, and the failure routines run on a stack that can no longer be trusted.
#include <windows.h>
#include <cpuid.h>
#include <cstdint>

extern "C" {

// Read by every protected function on entry and compared on return.
std::uintptr_t __stack_chk_guard;

[[noreturn]] void __stack_chk_fail();
[[noreturn]] void __chk_fail();
// The C run-time's entry for GUI programs (crt2u.o).
int WinMainCRTStartup();
int StartWithStackGuard();
}

namespace {

// A hardware random number where the processor has one (RDRAND), else 0. A
// failing or broken generator only adds nothing to the mix.
__attribute__((target("rdrnd"))) std::uint32_t ProcessorRandom() noexcept
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_RDRND)) return 0;
    unsigned value = 0;
    for (int attempt = 0; attempt < 10; ++attempt)
        if (__builtin_ia32_rdrand32_step(&value)) return value;
    return 0;
}

// The guard has to be unknown to whoever feeds the program input, not to code
// that already runs in the process. Mixed as MSVC mixes its security cookie,
// from kernel32 alone: the time (100 ns steps), the process and thread ids,
// the tick count and the performance counter, which differ from start to
// start and whose low bits no one outside can tell; the address of this
// frame, which ASLR moves; and RDRAND, where present. No DLL is loaded for it.
void SeedStackGuard() noexcept
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    std::uintptr_t value = now.dwLowDateTime ^ now.dwHighDateTime;
    value ^= GetCurrentProcessId() ^ (static_cast<std::uintptr_t>(GetCurrentThreadId()) << 16);
    value ^= GetTickCount();
    value ^= counter.LowPart ^ static_cast<std::uintptr_t>(counter.HighPart);
    value ^= reinterpret_cast<std::uintptr_t>(&value);
    value ^= ProcessorRandom();
    __stack_chk_guard = value;
}

// Ends the process at once: no exception handler, no unwinding, no unit exit
// and no message box run on a stack that an overflow has written over.
// RaiseFailFastException (Windows 7 on; Windows' error reporting still sees
// the reason) is looked up, since older systems lack it; kernel32 is in every
// process, so that loads nothing. MSVC's run-time uses the processor's
// fail-fast (int 29h) for the same end, but Wine 8 turns that instruction into
// an ordinary exception and starts its debugger. Kept out of line, one routine
// for both failures: the PE check finds the checked calls' routine by it.
__attribute__((noinline)) [[noreturn]] void FailFast(ULONG_PTR reason) noexcept
{
    using RaiseFailFast = VOID(WINAPI*)(PEXCEPTION_RECORD, PCONTEXT, DWORD);
    if (const auto raise = reinterpret_cast<RaiseFailFast>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "RaiseFailFastException")))) {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = STATUS_STACK_BUFFER_OVERRUN;
        record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
        record.NumberParameters = 1;
        record.ExceptionInformation[0] = reason;
        raise(&record, nullptr, FAIL_FAST_GENERATE_EXCEPTION_ADDRESS);
    }
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_unreachable();
}

} // namespace

// The program's entry point (linked with -e): the guard is set before the C
// run-time starts, so before any of our constructors or wWinMain, and before
// any protected function runs. Order matters: a protected function that is
// already running when the guard changes fails on its return, so the value
// is set here, where no frame below carries a check (this file is compiled
// without the protector, and the run-time's start-up is called after it).
int StartWithStackGuard()
{
    SeedStackGuard();
    return WinMainCRTStartup();
}

// A protected function found its copy of the guard overwritten.
void __stack_chk_fail()
{
    FailFast(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE);
}

// A checked buffer call (_FORTIFY_SOURCE) was asked to write past its object.
void __chk_fail()
{
    FailFast(FAST_FAIL_RANGE_CHECK_FAILURE);
}
