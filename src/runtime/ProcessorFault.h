#pragma once
// A processor fault in the program (an access violation, a division by
// zero ...) that no code handled, made an error of the run-time library so
// that it takes the way of every error that escapes the body.
#include <windows.h>
#include "Exception.h"

// A fault the processor or Windows raised; the address is the faulting
// instruction's.
class EExternal : public Exception {
public:
    EExternal(AnsiString message, const void* address, DWORD code) : Exception(std::move(message), address), code_(code)
    {
    }
    DWORD ExceptionCode() const noexcept { return code_; }
    const char* ClassName() const noexcept override { return "EExternal"; }

private:
    DWORD code_;
};

class EAccessViolation : public EExternal {
public:
    using EExternal::EExternal;
    const char* ClassName() const noexcept override { return "EAccessViolation"; }
};

class EDivByZero : public EExternal {
public:
    using EExternal::EExternal;
    const char* ClassName() const noexcept override { return "EDivByZero"; }
};

// Raises the error that stands for the fault `record` describes.
[[noreturn]] void RaiseProcessorFault(const EXCEPTION_RECORD& record);

// From now on a fault that nothing handles shows the last-resort report and
// ends the program through unit exit with exit code 1. A fault while that
// is under way (in the report or in a unit's exit) ends the process at once
// with exit code 1.
//
// An access violation or a division by zero whose instruction lies in
// [raisingBegin, raisingEnd), however, is raised there, as EAccessViolation
// or EDivByZero, and unwinds and is reported as any error raised there: in
// a dialog's handler the class library's error box, the dialog staying.
// Not while an error is being handled (in a catch block, the error box's
// among them) nor once unit exit has begun (gUnitsEnding). The range
// must hold only code built with -fnon-call-exceptions: elsewhere the
// compiler keeps no unwind entry at such an instruction. A raised fault
// that meets a frame it may not leave (a destructor, a callback of
// Windows') ends in std::terminate, whose handler ends it as above.
void HandleProcessorFaults(const void* raisingBegin, const void* raisingEnd) noexcept;
// Set when unit exit begins: a unit's exit runs in a catch-all block, which
// would swallow a raised fault.
inline bool gUnitsEnding = false;
