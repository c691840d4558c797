#pragma once
// GoogleTest also hands every failure to OutputDebugString, whose exception
// Wine under qemu-user cannot unwind: a test program would die at its first
// failure and hide the rest. Call this after InitGoogleTest: failures are
// then printed here, and everything else by GoogleTest's own printer.
void InstallFailurePrinter();
