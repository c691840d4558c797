// main of the test programs that need nothing started before their tests.
#include <gtest/gtest.h>
#include "FailurePrinter.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallFailurePrinter();
    return RUN_ALL_TESTS();
}
