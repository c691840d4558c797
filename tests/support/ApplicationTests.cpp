#include "ApplicationTests.h"
#include <gtest/gtest.h>
#include "Application.h"
#include "StartTests.h"

int RunTestsWithApplication(int argc, char** argv, bool (*parseOption)(const char* argument),
                            void (*finalizeUnits)())
{
    if (!StartGoogleTest(argc, argv, parseOption)) return 2;
    Forms_Initialize();
    // An error report that no test asked for fails the running test instead
    // of waiting for someone to close a message box.
    Application->OnException = [](const std::exception& error) {
        ADD_FAILURE() << "unexpected error report: " << error.what();
    };
    const int result = RUN_ALL_TESTS();
    Application->OnException = nullptr;
    if (finalizeUnits) finalizeUnits();
    Forms_Finalize();
    return result;
}
