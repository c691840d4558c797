#pragma once
// The start that every test program's main shares.

// Starts GoogleTest with the failure printer (FailurePrinter.h) in place.
// With `parseOption`, every argument that GoogleTest leaves must be one it
// takes: an unknown one is named on stderr and the answer is false.
bool StartGoogleTest(int& argc, char** argv, bool (*parseOption)(const char* argument) = nullptr);
