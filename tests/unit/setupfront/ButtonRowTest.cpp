// The wizard's buttons widened where a label does not fit: the row's
// arithmetic, and real buttons measured in their own font.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "ButtonRow.h"

namespace {

using setup_front::Span;

// Checks the layout first as plain arithmetic, with FitRow on made-up spans, and then on a live
// window, where LabelWidth gives the width that FitButtons must reach. Both tests hold the same
// rule: a button too narrow for its label grows to the left from its right edge, the buttons
// before it move left to make room, and the gaps between them stay as they were.
bool operator==(const Span& a, const Span& b) { return a.left == b.left && a.right == b.right; }

TEST(ButtonRowTest, GrowsLeftwardsKeepingTheGaps)
{
    // Back and Next touch, 10 pixels to Cancel: NSIS's row at 96 DPI.
    const std::vector<Span> row{{200, 275}, {275, 350}, {360, 435}};
    // `needed` has one width per button, in the row's order; a width below the present 75 leaves
    // the button at 75. In "all grow", Cancel becomes 350 to 435, Next ends 10 before it at 340
    // and starts at 250, and Back takes 170 to 250.
    struct Case {
        const char* why;
        std::vector<int> needed;
        std::vector<Span> expected;
    } cases[] = {
        {"every label fits", {60, 75, 40}, row},
        {"Next grows, Back moves", {60, 100, 40}, {{175, 250}, {250, 350}, {360, 435}}},
        {"Cancel grows, all move", {60, 75, 85}, {{190, 265}, {265, 340}, {350, 435}}},
        {"all grow", {80, 90, 85}, {{170, 250}, {250, 340}, {350, 435}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto fitted = setup_front::FitRow(row, c.needed);
        // Stops here on a wrong count, since the loop below indexes both lists by the same number.
        ASSERT_EQ(fitted.size(), c.expected.size());
        // EXPECT_TRUE with == is needed: EXPECT_EQ compares inside gtest's templates, where lookup
        // does not find the operator of this unnamed namespace.
        for (size_t i = 0; i < fitted.size(); ++i)
            EXPECT_TRUE(fitted[i] == c.expected[i]) << i << ": " << fitted[i].left << "-" << fitted[i].right;
    }
    EXPECT_TRUE(setup_front::FitRow({}, {}).empty());
}

// Buttons of a real window, one with a label far wider than itself.
TEST(ButtonRowTest, FitsRealButtonsInTheirFont)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 500, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    struct Made {
        int id;
        const wchar_t* text;
        int left;
    } made[] = {{3, L"< 戻る(&B)", 150}, {IDOK, L"インストールしてから再起動(&I)", 240}, {IDCANCEL, L"キャンセル", 340}};
    std::vector<HWND> buttons;
    for (const Made& m : made) {
        HWND button = CreateWindowExW(0, L"BUTTON", m.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, m.left, 60, 90,
                                      23, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(m.id)), nullptr,
                                      nullptr);
        ASSERT_NE(button, nullptr);
        // Set before anything is measured, because a new button starts with the system font and
        // its label would have another width.
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        buttons.push_back(button);
    }
    const int wanted = setup_front::LabelWidth(buttons[1]);
    ASSERT_GT(wanted, 90) << "the long label measured as fitting";
    EXPECT_LE(setup_front::LabelWidth(buttons[2]), 90) << "a short label measured as too long";

    setup_front::FitButtons(parent, {3, IDOK, IDCANCEL});
    // GetWindowRect answers in screen coordinates; mapping the box's two corners into the parent
    // makes them comparable with the positions given at creation.
    auto span = [&](HWND button) {
        RECT box{};
        GetWindowRect(button, &box);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&box), 2);
        return box;
    };
    // The long button began at 240 to 330, so it must now run from 330 - wanted to 330, which
    // leaves the 10 pixels to Cancel at 340.
    EXPECT_EQ(span(buttons[1]).right - span(buttons[1]).left, wanted);
    EXPECT_EQ(span(buttons[1]).right, 330);
    EXPECT_EQ(span(buttons[2]).left, 340) << "Cancel moved";
    EXPECT_EQ(span(buttons[0]).right, span(buttons[1]).left) << "Back did not move with Next";
    EXPECT_EQ(span(buttons[0]).bottom - span(buttons[0]).top, 23);
    DestroyWindow(parent);
}

}  // namespace
