// The class library's tests run with the application object alive, as the
// program does.
#include <gtest/gtest.h>
#include "Application.h"
#include "FailurePrinter.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallFailurePrinter();
    Forms_Initialize();
    // An error report that no test asked for fails the running test instead
    // of waiting for someone to close a message box.
    Application->OnException = [](const std::exception& error) {
        ADD_FAILURE() << "unexpected error report: " << error.what();
    };
    const int result = RUN_ALL_TESTS();
    Forms_Finalize();
    return result;
}
