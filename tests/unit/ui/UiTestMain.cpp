// The class library's tests run with the application object alive, as the
// program does.
#include <gtest/gtest.h>
#include "Application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Forms_Initialize();
    const int result = RUN_ALL_TESTS();
    Forms_Finalize();
    return result;
}
