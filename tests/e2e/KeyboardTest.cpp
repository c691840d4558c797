// Both dialogs from the keyboard, as a user types into them: the question's
// answers, and the focus moving in either dialog with a focus event for
// each move; the About box's access keys with and without Alt.
#include <vector>
#include "ProgramTest.h"

namespace e2e {
namespace {

struct AnswerCase {
    const char* name;
    std::vector<Key> keys;
    bool logsOff;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class KeyboardAnswerTest : public ProgramTestWithParam<AnswerCase> {};

TEST_P(KeyboardAnswerTest, EndsTheProgram)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    for (const Key& key : GetParam().keys) ASSERT_NO_FATAL_FAILURE(Press(dialog, key));
    ExpectAnswered(GetParam().logsOff);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KeyboardAnswerTest,
    ::testing::Values(
        // The focus starts on Yes: Enter at once logs off.
        AnswerCase{"EnterAtOnce", {kEnter}, true}, AnswerCase{"SpaceAtOnce", {kSpace}, true},
        AnswerCase{"Y", {{'Y'}}, true}, AnswerCase{"AltY", {{'Y', false, true}}, true},
        AnswerCase{"N", {{'N'}}, false}, AnswerCase{"AltN", {{'N', false, true}}, false},
        AnswerCase{"Escape", {kEscape}, false},
        // Escape presses No wherever the focus is; Y and N likewise.
        AnswerCase{"EscapeOnAbout", {kTab, kTab, kEscape}, false},
        AnswerCase{"EscapeOnNo", {kTab, kEscape}, false},
        AnswerCase{"YOnAbout", {kShiftTab, {'Y'}}, true}, AnswerCase{"NOnYes", {kTab, kTab, kTab, {'N'}}, false},
        // Enter and Space press the focused button, not the default button.
        AnswerCase{"EnterOnNo", {kTab, kEnter}, false}, AnswerCase{"SpaceOnNo", {kRight, kSpace}, false},
        AnswerCase{"EnterBackOnYes", {kTab, kShiftTab, kEnter}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FocusStep {
    Key key;
    const std::wstring* focus;
};

struct FocusCase {
    const char* name;
    std::vector<FocusStep> steps;
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class KeyboardFocusTest : public ProgramTestWithParam<FocusCase> {};

// Every step moves the focus, so waiting for the expected button cannot pass
// early, and each move raises a focus event for the button it lands on.
TEST_P(KeyboardFocusTest, MovesAmongTheThreeButtons)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kYes)) << "first showing";
    for (const FocusStep& step : GetParam().steps)
        ASSERT_NO_FATAL_FAILURE(PressAndFollowFocus(dialog, step.key, *step.focus));
    Press(dialog, kEscape);
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, KeyboardFocusTest,
    ::testing::Values(FocusCase{"Tab", {{kTab, &kNo}, {kTab, &kAbout}, {kTab, &kYes}}},
                      FocusCase{"ShiftTab", {{kShiftTab, &kAbout}, {kShiftTab, &kNo}, {kShiftTab, &kYes}}},
                      FocusCase{"RightAndLeft", {{kRight, &kNo}, {kRight, &kAbout}, {kLeft, &kNo}, {kLeft, &kYes}}},
                      FocusCase{"DownAndUp", {{kDown, &kNo}, {kDown, &kAbout}, {kUp, &kNo}, {kUp, &kYes}}},
                      // The arrows go round like Tab; the message and the icon never take the focus.
                      FocusCase{"LeftWrapsToAbout", {{kLeft, &kAbout}}},
                      FocusCase{"UpWrapsToAbout", {{kUp, &kAbout}}},
                      FocusCase{"RightWrapsToYes", {{kShiftTab, &kAbout}, {kRight, &kYes}}},
                      FocusCase{"DownWrapsToYes", {{kShiftTab, &kAbout}, {kDown, &kYes}}}),
    [](const auto& info) { return std::string(info.param.name); });

const std::wstring kRegister = L"ユーザー登録ページへ(&R)";
const std::wstring kContact = L"お問い合せフォームへ(&T)";

// The About box, opened from the question, focus on 閉じる.
class AboutBoxFocusTest : public ProgramTestWithParam<FocusCase> {};

TEST_P(AboutBoxFocusTest, MovesAmongItsThreeButtons)
{
    HWND question = nullptr;
    HWND box = StartAndOpenAbout(question);
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(box, kClose)) << "first showing";
    for (const FocusStep& step : GetParam().steps)
        ASSERT_NO_FATAL_FAILURE(PressAndFollowFocus(box, step.key, *step.focus));
    EXPECT_TRUE(OpenedPages(box).empty()) << "moving the focus opened a page";
    Press(box, {'C', false, true});
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, AboutBoxFocusTest,
    ::testing::Values(FocusCase{"Tab", {{kTab, &kRegister}, {kTab, &kContact}, {kTab, &kClose}}},
                      FocusCase{"ShiftTab", {{kShiftTab, &kContact}, {kShiftTab, &kRegister}, {kShiftTab, &kClose}}},
                      FocusCase{"DownAndUp",
                                {{kDown, &kRegister}, {kDown, &kContact}, {kDown, &kClose}, {kUp, &kContact}}},
                      FocusCase{"RightAndLeft",
                                {{kRight, &kRegister}, {kRight, &kContact}, {kRight, &kClose}, {kLeft, &kContact}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The About box's access keys, as Windows' dialog manager takes them: the
// letter alone while a button has the focus, or with Alt.
struct AccessKeyCase {
    const char* name;
    Key key;
    const char* opens;  // the page's path, or null: the key closes the box
};

void PrintTo(const AccessKeyCase& c, std::ostream* out) { *out << c.name; }

class AboutBoxAccessKeyTest : public ProgramTestWithParam<AccessKeyCase> {};

TEST_P(AboutBoxAccessKeyTest, PressesItsButton)
{
    const AccessKeyCase& c = GetParam();
    HWND question = nullptr;
    HWND box = StartAndOpenAbout(question);
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(box, kClose));
    Press(box, c.key);
    if (c.opens) {
        ASSERT_TRUE(WaitUntil([&] { return OpenedPages(box).size() == 1; })) << "no page opened by " << KeyName(c.key);
        const std::string page = OpenedPages(box).front();
        EXPECT_NE(page.find(c.opens), std::string::npos) << page;
        EXPECT_TRUE(IsWindowVisible(box)) << "the About box stays open";
        Press(box, {'C', false, true});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    EXPECT_EQ(OpenedPages(box).size(), c.opens ? 1u : 0u) << "pages opened";
    Press(question, kEscape);
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AboutBoxAccessKeyTest,
    ::testing::Values(AccessKeyCase{"C", {'C'}, nullptr}, AccessKeyCase{"AltC", {'C', false, true}, nullptr},
                      AccessKeyCase{"R", {'R'}, "/service/register/index.cgi"},
                      AccessKeyCase{"AltR", {'R', false, true}, "/service/register/index.cgi"},
                      AccessKeyCase{"T", {'T'}, "/inquiry/index.html"},
                      AccessKeyCase{"AltT", {'T', false, true}, "/inquiry/index.html"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
