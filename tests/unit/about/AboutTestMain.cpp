// The About box's test programs run with the application object alive, as
// the program does.
#include <gtest/gtest.h>
#include <cstdio>
#include "AboutTestSupport.h"
#include "Application.h"
#include "FailurePrinter.h"
#include "KRNBaseCommonAboutForm.h"
#include "KRNGUICommonAboutForm.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (!ParseAboutTestOption(argv[i])) {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }
    InstallFailurePrinter();

    Forms_Initialize();
    // An error report that no test asked for fails the running test instead
    // of waiting for someone to close a message box.
    Application->OnException = [](const std::exception& error) {
        ADD_FAILURE() << "unexpected error report: " << error.what();
    };
    const int result = RUN_ALL_TESTS();
    Application->OnException = nullptr;
    KRNGUICommonAboutForm_Finalize();
    KRNBaseCommonAboutForm_Finalize();
    Forms_Finalize();
    return result;
}
