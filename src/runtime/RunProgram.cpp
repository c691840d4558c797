/*
 * Runs unit start-up and body inside one try, so the units already started are still up while an
 * escaping error is reported.
 */
#include "RunProgram.h"
#include <exception>
#include "Exception.h"
#include "LastResort.h"

void RunProgram(std::span<const UnitEntry> units, void (*body)()) noexcept
{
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
