// The class library's tests run with the application object alive, as the
// program does.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include "Application.h"
#include "FailurePrinter.h"
#include "UiTestSupport.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kSendCloseSwitch) == 0)
        return SendCloseAndWaitForHide(reinterpret_cast<HWND>(std::strtoul(argv[2], nullptr, 16)));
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
