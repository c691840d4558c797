/*
 * Checks how components own one another: an owner lists what it owns in creation order, frees it
 * when destroyed, and forgets a component that was freed earlier. Probes write their labels to a
 * shared log as they go, which makes the order visible.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Classes.h"

namespace {

// Records the order in which components are destroyed.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), label_(std::move(name)), log_(log) {}
    ~Probe() override { log_.push_back(label_); }

private:
    std::string label_;
    std::vector<std::string>& log_;
};

} // namespace

TEST(Component, OwnerListsOwnedInCreationOrderAndFreesThem)
{
    std::vector<std::string> log;
    auto owner = std::make_unique<Probe>(nullptr, "owner", log);
    auto* a = new Probe(owner.get(), "a", log);
    auto* b = new Probe(owner.get(), "b", log);
    new Probe(b, "b.child", log);
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(1), b);
    owner.reset();
    // The owner's label comes first because its own destructor body runs before the base class
    // frees the owned ones. Those go last created first, and b takes its child along before a has
    // its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "b", "b.child", "a"}));
}

TEST(Component, OwnedFreedFirstLeavesItsOwnersList)
{
    std::vector<std::string> log;
    auto owner = std::make_unique<Probe>(nullptr, "owner", log);
    auto* a = new Probe(owner.get(), "a", log);
    auto* b = new Probe(owner.get(), "b", log);
    delete a;
    ASSERT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), b);
    owner.reset();
    // "a" is destroyed once only.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "owner", "b"}));
}
