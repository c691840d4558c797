#include "Units.h"
#include <windows.h>
#include "ProcessorFault.h"

namespace {
std::span<const UnitEntry> gUnits;
std::size_t gStarted = 0;
}

void InitializeUnits(std::span<const UnitEntry> units)
{
    gUnits = units;
    gStarted = 0;
    for (const UnitEntry& unit : units) {
        if (unit.initialize) unit.initialize();
        ++gStarted;
    }
}

void FinalizeUnits() noexcept
{
    // A unit's exit that faults ends the program: the catch below would
    // swallow the error.
    gUnitsEnding = true;
    while (gStarted > 0) {
        const UnitEntry& unit = gUnits[--gStarted];
        if (!unit.finalize) continue;
        try {
            unit.finalize();
        } catch (...) {
            // An error while ending one unit must not keep the others from ending.
        }
    }
}

void Halt(int exitCode) noexcept
{
    FinalizeUnits();
    ExitProcess(static_cast<UINT>(exitCode));
}
