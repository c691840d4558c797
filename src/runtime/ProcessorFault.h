#pragma once
// A processor fault in the program (an access violation, a division by
// zero ...) that no code handled, made an error of the run-time library so
// that it takes the way of every error that escapes the body.
#include <windows.h>
#include <memory>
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

// The error that stands for the fault `record` describes.
std::unique_ptr<EExternal> ProcessorFaultError(const EXCEPTION_RECORD& record);

// From now on a fault that nothing handles shows the last-resort report and
// ends the program through unit exit with exit code 1. A fault while that
// is under way (in the report or in a unit's exit) ends the process at once
// with exit code 1.
void ReportUnhandledFaults() noexcept;
