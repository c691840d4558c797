#include <gtest/gtest.h>
#include "Nemusuzu.h"

TEST(ForceSwitch, OnlyTheFourExactSwitches)
{
    for (const char* yes : {"/f", "/F", "-f", "-F"}) EXPECT_TRUE(IsForceSwitch(yes)) << yes;
    for (const char* no : {"", "f", "F", "/force", "--f", "//f", "/f ", " /f", "-f-", "／ｆ", "－Ｆ", "/ｆ"})
        EXPECT_FALSE(IsForceSwitch(no)) << no;
}
