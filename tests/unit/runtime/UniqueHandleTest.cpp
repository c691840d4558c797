// The handle owner closes each handle it was given exactly once, whatever
// way it leaves its owner: replaced, moved on, given up or destroyed.
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "UniqueHandle.h"

namespace {

// Shared by all tests, because the close function is a plain function without context. It keeps
// the order of closing, and a handle closed twice would appear twice.
std::vector<int> gClosed;
void Close(int handle) noexcept { gClosed.push_back(handle); }
// Zero and negative values both count as no handle, so neither may show up in the log.
bool IsNoHandle(int handle) noexcept { return handle <= 0; }
using Owner = UniqueHandle<int, &Close, &IsNoHandle>;

class UniqueHandleTest : public ::testing::Test {
protected:
    void SetUp() override { gClosed.clear(); }
};

TEST_F(UniqueHandleTest, ClosesOnceOnEveryWayOut)
{
    {
        Owner kept(1);
        Owner empty;
        Owner failed(-1);
        EXPECT_TRUE(kept);
        EXPECT_FALSE(empty);
        EXPECT_FALSE(failed) << "a failure value is no handle";
    }
    EXPECT_EQ(gClosed, std::vector<int>{1}) << "destroyed";

    gClosed.clear();
    {
        Owner owner(2);
        owner.Reset(3);
        EXPECT_EQ(gClosed, std::vector<int>{2}) << "replaced";
        Owner moved(std::move(owner));
        EXPECT_FALSE(owner);
        EXPECT_EQ(moved.Get(), 3);
        Owner target(4);
        // The target gives up its own 4 before it takes over 3; the moved-from owner is left empty
        // and closes nothing later.
        target = std::move(moved);
        EXPECT_EQ(gClosed, (std::vector<int>{2, 4})) << "overwritten by a move";
        // Reached through a reference, the move onto itself must neither close 3 nor lose it.
        Owner& same = target;
        target = std::move(same);
        EXPECT_EQ(target.Get(), 3) << "moved onto itself";
        EXPECT_EQ(target.Release(), 3);
        EXPECT_FALSE(target);
    }
    EXPECT_EQ(gClosed, (std::vector<int>{2, 4})) << "given up, so not closed";
}

TEST_F(UniqueHandleTest, ReceiveClosesTheOldHandleBeforeANewOneIsWritten)
{
    Owner owner(5);
    int* slot = owner.Receive();
    EXPECT_EQ(gClosed, std::vector<int>{5});
    *slot = 6;
    EXPECT_EQ(owner.Get(), 6);
}

} // namespace
