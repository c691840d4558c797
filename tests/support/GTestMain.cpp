// main of the test programs that need nothing started before their tests.
#include <gtest/gtest.h>
#include "StartTests.h"

int main(int argc, char** argv)
{
    StartGoogleTest(argc, argv);
    return RUN_ALL_TESTS();
}
