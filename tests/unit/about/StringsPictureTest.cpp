// The string list and the picture that the About box copies its settings with.
#include <gtest/gtest.h>
#include <memory>
#include "Graphics.h"
#include "Strings.h"
#include "UiTestSupport.h"

namespace {

TEST(StringList, TextEndsEveryLineWithCrLf)
{
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    EXPECT_EQ(list.Add("一行目"), 0);
    EXPECT_EQ(list.Add(""), 1);
    // A line break inside a line is the line's own business.
    EXPECT_EQ(list.Add("x\r\ny"), 2);
    // Three entries give four line ends: one after each entry, the empty one included, plus the
    // one inside the third.
    EXPECT_EQ(list.Text(), "一行目\r\n\r\nx\r\ny\r\n");
}

TEST(StringList, AssignReplacesLinesAndObjectsWithCopies)
{
    // Declared before both lists, so the object outlives the pointers they hold to it.
    TObject tag;
    TStringList source;
    source.AddObject("A", &tag);
    source.Add("B");
    TStringList target;
    target.Add("old 1");
    target.Add("old 2");
    // Three old lines against two new ones: overwriting line by line would leave this one behind
    // and a count of 3.
    target.Add("old 3");
    target.Assign(&source);
    // Emptying the source before the checks shows that the target holds its own lines.
    source.Clear();
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Strings(0), "A");
    EXPECT_EQ(target.Objects(0), &tag);
    EXPECT_EQ(target.Strings(1), "B");
    EXPECT_EQ(target.Objects(1), nullptr);

    // Clearing the target before copying would lose both lines here, as source and target are one
    // list.
    target.Assign(&target);
    EXPECT_EQ(target.Text(), "A\r\nB\r\n");
}

TEST(StringList, AssignFromNoListIsRefusedAndKeepsLines)
{
    TStringList list;
    list.Add("kept");
    // The refusal has to come before the old lines are dropped.
    EXPECT_THROW(list.Assign(nullptr), EConvertError);
    EXPECT_EQ(list.Text(), "kept\r\n");
}

// LoadIconW with a null instance returns a shared system icon, which must not be destroyed. The
// result is a unique_ptr because SetGraphic takes the graphic over.
std::unique_ptr<TIcon> IconCopy()
{
    auto icon = std::make_unique<TIcon>();
    icon->CopyFrom(LoadIconW(nullptr, IDI_APPLICATION));
    return icon;
}

TEST(Picture, AssignMakesANewGraphicOfTheSameKind)
{
    TPicture source;
    source.SetGraphic(IconCopy());
    TPicture target;
    target.Assign(&source);
    // The cast gives null both for a missing graphic and for one of another kind, so the next line
    // covers both.
    const auto* copy = dynamic_cast<const TIcon*>(target.Graphic());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source.Graphic());
    EXPECT_FALSE(copy->Empty());
    // A new TIcon around the same handle would pass the checks above and fail here.
    EXPECT_NE(copy->Handle(), static_cast<const TIcon*>(source.Graphic())->Handle());
    // Each owns its own icon: freeing the source leaves the copy drawable.
    source.SetGraphic(nullptr);
    EXPECT_TRUE(IconBitmapsOf(copy->Handle()));
}

TEST(Picture, EmptyGraphicIsStillAGraphic)
{
    TPicture source;
    source.SetGraphic(std::make_unique<TIcon>());
    TPicture target;
    target.Assign(&source);
    ASSERT_NE(target.Graphic(), nullptr);
    EXPECT_NE(dynamic_cast<const TIcon*>(target.Graphic()), nullptr);
    EXPECT_TRUE(target.Graphic()->Empty());
}

TEST(Picture, AssignFromNoGraphicOrNoPictureClears)
{
    TPicture target;
    target.SetGraphic(IconCopy());
    const TPicture none;
    target.Assign(&none);
    EXPECT_EQ(target.Graphic(), nullptr);
    // Filled again because the call before emptied it; otherwise the null case would pass without
    // doing anything.
    target.SetGraphic(IconCopy());
    target.Assign(nullptr);
    EXPECT_EQ(target.Graphic(), nullptr);
    // Onto itself: nothing changes.
    target.SetGraphic(IconCopy());
    const TGraphic* kept = target.Graphic();
    target.Assign(&target);
    // Compares addresses: an equal copy in place of the old graphic would fail.
    EXPECT_EQ(target.Graphic(), kept);
}

} // namespace
