#pragma once
// The main of the test programs that run with the application object alive,
// as the program's body does: the class library's and the About box's.

// Starts GoogleTest (see StartGoogleTest; an unknown argument answers 2),
// starts the application object, runs every test, then calls
// `finalizeUnits`, if given, for the units the tests started beside the
// class library, and ends the application object. Answers RUN_ALL_TESTS'.
int RunTestsWithApplication(int argc, char** argv, bool (*parseOption)(const char* argument) = nullptr,
                            void (*finalizeUnits)() = nullptr);
