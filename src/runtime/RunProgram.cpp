#include "RunProgram.h"
#include <exception>
#include "Exception.h"
#include "LastResort.h"
#include "ProcessorFault.h"

// The code built with -fnon-call-exceptions, gathered between these two by
// the program's link (cmake/FaultRaisingCode.cmake).
extern "C" const char RaisingCodeBegin[], RaisingCodeEnd[];

void RunProgram(std::span<const UnitEntry> units, void (*body)()) noexcept
{
    // A processor fault goes the same way as an error that escapes: the
    // report, unit exit, code 1. The compiler's exceptions do not unwind
    // through it, so the body's own clean-up is skipped and the units' exit
    // frees what they own. In the code of the dialogs' handlers, however, a
    // fault is raised as an error and reported as any error there is.
    HandleProcessorFaults(RaisingCodeBegin, RaisingCodeEnd);
    try {
        InitializeUnits(units);
        body();
    } catch (const std::exception& error) {
        ShowLastResortReport(error);
        Halt(1);
    } catch (...) {
        ShowLastResortReport(Exception("Unknown error"));
        Halt(1);
    }
    Halt(0);
}
