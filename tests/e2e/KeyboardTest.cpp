// The dialog answered from the keyboard, as a user types into it.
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

// Every step moves the focus, so waiting for the expected button cannot pass early.
TEST_P(KeyboardFocusTest, MovesAmongTheThreeButtons)
{
    HWND dialog = StartAndWaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, kYes)) << "first showing";
    for (const FocusStep& step : GetParam().steps) {
        ASSERT_NO_FATAL_FAILURE(Press(dialog, step.key));
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, *step.focus)) << "after " << KeyName(step.key);
    }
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

} // namespace
} // namespace e2e
