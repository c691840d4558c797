#pragma once
// Unit start-up and exit: each unit starts once, in the order the program
// lists them, and the started ones end in reverse order.
#include <span>

struct UnitEntry {
    const char* name;
    void (*initialize)();
    void (*finalize)();
};

// Starts the units in order; a unit whose start throws is not finalised.
void InitializeUnits(std::span<const UnitEntry> units);
// Ends the started units in reverse order; safe to call more than once.
void FinalizeUnits() noexcept;
// Ends the program: unit exit, then the process with `exitCode`.
[[noreturn]] void Halt(int exitCode) noexcept;
