#pragma once
// The entry of a program: its units, its body, and the last resort for an
// error that escapes either.
#include <span>
#include "Units.h"

// Starts `units` in order and runs `body`. Ends the program: with exit code 0
// when the body returns; when an error escapes, after the last-resort report,
// with exit code 1. Either way the started units end in reverse order first.
[[noreturn]] void RunProgram(std::span<const UnitEntry> units, void (*body)()) noexcept;
