/*
 * Checks what KExceptionMsg hands to the presenter in gMPObject, what it returns, and who destroys
 * the exception on each way out. The fixture starts the library and stores a presenter that writes
 * to log; a test then calls KExceptionMsg and reads log.presented. The ownership test crosses the
 * ways an exception can arrive with the ways a presenter can behave, and follows the object
 * through LiveToken and FreeWatch. The last test does without the fixture because it ends the
 * library itself.
 */
#include <gtest/gtest.h>
#include <functional>
#include <tuple>
#include "CommonTestSupport.h"
#include "KRNGlobalVars.h"
#include "KRNSharedFunctions.h"

namespace {

class KExceptionMsgTest : public LibraryTest {
protected:
    void SetUp() override
    {
        // Has to come first: initialization leaves gMPObject empty, and the presenter is stored
        // into it afterwards.
        LibraryTest::SetUp();
        StorePresenter();
    }
};

struct TextCase {
    const char* message;
    const char* expectedText;
};

class PresentedTextTest : public KExceptionMsgTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PresentedTextTest, BlankMessageGivesThePresentersDefaultText)
{
    const TextCase& c = GetParam();
    // The exception's own text differs from both expected results, so falling back to it would be
    // noticed.
    KExceptionMsg(std::make_unique<EKException>("例外の文言", 1), 0, 0, 0, 0, c.message);
    ASSERT_EQ(log.presented.size(), 1u);
    EXPECT_EQ(log.presented[0].text, c.expectedText);
}

// A message of blanks, tabs, line breaks and full-width spaces counts as blank. Any other message
// is passed on untrimmed, so the last two keep the blanks at their ends.
INSTANTIATE_TEST_SUITE_P(Messages, PresentedTextTest, ::testing::Values(
    TextCase{"", kPresenterDefaultText},
    TextCase{" \t\x81\x40\r\n\x81\x40 ", kPresenterDefaultText},
    TextCase{"\x81\x40確認してください", "\x81\x40確認してください"},
    TextCase{" 確認 \r\n", " 確認 \r\n"}));

struct StyleCase {
    const char* label;
    // A factory and not an object, because test parameters are copied and a unique_ptr cannot be.
    // The lambdas below capture nothing, so they convert to this pointer type.
    std::unique_ptr<Exception> (*make)();
    std::int32_t expectedStyle;
};

class PresentedStyleTest : public KExceptionMsgTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(PresentedStyleTest, StyleIsTheFamilysOwnOrAnErrorIcon)
{
    const StyleCase& c = GetParam();
    KExceptionMsg(c.make(), 0, 0, 0, 0, "x");
    ASSERT_EQ(log.presented.size(), 1u);
    EXPECT_EQ(log.presented[0].style, c.expectedStyle);
}

// An exception outside the family has no style of its own and gets 16. One of the family keeps its
// own, even when that is 0, as after construction without parameters.
INSTANTIATE_TEST_SUITE_P(Exceptions, PresentedStyleTest, ::testing::Values(
    StyleCase{"Outside", [] { return std::unique_ptr<Exception>(std::make_unique<ETracked>("x")); }, 16},
    StyleCase{"ParameterlessRoot", [] { return std::unique_ptr<Exception>(std::make_unique<EKException>()); }, 0},
    StyleCase{"ParameterlessDescendant",
              [] { return std::unique_ptr<Exception>(std::make_unique<EKFormNotPermitted>()); }, 0},
    StyleCase{"WithCode", [] { return std::unique_ptr<Exception>(std::make_unique<EKInternalError>("x", 3)); }, 16}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KExceptionMsgTest, HandsTheSettingsOverAndReturnsThePresentersAnswer)
{
    log.answer = 7;
    // The default result is once equal to the presenter's answer and twice different; the answer 7
    // must come back each time.
    for (const std::int32_t defaultResult : {0, 7, -99}) {
        EXPECT_EQ(KExceptionMsg(std::make_unique<EKException>("x", 1), -5, 255, 0x7FFFFFFF, defaultResult, "y"), 7);
    }
    ASSERT_EQ(log.presented.size(), 3u);
    // Only the last call is examined, as all three pass the same settings. 255 and 0x7FFFFFFF are
    // the largest values their types hold, so a narrower type on the way would show.
    const PresenterLog::Presented& p = log.presented.back();
    EXPECT_EQ(p.value, -5);
    EXPECT_EQ(p.option, 255);
    EXPECT_EQ(p.extra, 0x7FFFFFFF);
    EXPECT_EQ(p.message, "x") << "the exception keeps its own message";
    EXPECT_EQ(p.text, "y");
}

TEST_F(KExceptionMsgTest, AnEmptyObjectIsRefusedBeforeThePresenterIsTouched)
{
    // A presenter is in place here, so the error can only be due to the empty pointer.
    EXPECT_THROW(KExceptionMsg(std::unique_ptr<Exception>(), 0, 0, 0, 0, ""), EKInternalError);
    EXPECT_TRUE(log.presented.empty());
}

// How the exception reaches KExceptionMsg.
enum class Form {
    FreshOutsideHandler, // a new object, no exception being handled
    FreshInsideHandler,  // a new object while a handler runs
    Handled,             // the object the running handler caught
};

// What the presenter does with it.
enum class Presenter { Answers, RaisesInPresent, RaisesInGetDefaultText, Missing };

// Runs one call and checks how it ended. An exception of a type not caught below leaves the test
// body and fails the test.
class OwnershipTest : public KExceptionMsgTest, public ::testing::WithParamInterface<std::tuple<Form, Presenter>> {
protected:
    // Runs `call` and checks that it answered or raised as the presenter decides.
    void ExpectOutcome(const std::function<std::int32_t()>& call, Presenter presenter)
    {
        try {
            const std::int32_t answer = call();
            EXPECT_EQ(presenter, Presenter::Answers);
            EXPECT_EQ(answer, 6);
        } catch (const EKIncompleteCode& e) {
            EXPECT_EQ(presenter, Presenter::Missing);
            EXPECT_EQ(e.Message(), kNoPresenterText);
            EXPECT_EQ(e.Code(), 0);
            EXPECT_EQ(e.Style(), 16);
        } catch (const EKInternalError& e) {
            EXPECT_NE(presenter, Presenter::Answers);
            EXPECT_NE(presenter, Presenter::Missing);
            EXPECT_EQ(e.Message(), kPresenterFaultText);
        }
    }
};

TEST_P(OwnershipTest, OnlyTheHandledExceptionOutlivesTheCall)
{
    const auto [form, presenter] = GetParam();
    log.answer = 6;
    // Setting the fault now still works, because the presenter stored in SetUp holds a reference
    // to log.
    if (presenter == Presenter::RaisesInPresent) log.fault = PresenterLog::Fault::InPresent;
    if (presenter == Presenter::RaisesInGetDefaultText) log.fault = PresenterLog::Fault::InGetDefaultText;
    if (presenter == Presenter::Missing) gMPObject.reset();
    // The later counts are absolute, so an object left over from an earlier test would falsify
    // them.
    ASSERT_EQ(LiveToken::live, 0);

    const auto fresh = [] {
        // The empty message matters: it makes KExceptionMsg ask for the default text, without
        // which the fault in GetDefaultText would never occur.
        return KExceptionMsg(std::make_unique<ETracked>("新しい例外"), 1, 2, 3, 4, "");
    };
    if (form == Form::FreshOutsideHandler) {
        ExpectOutcome(fresh, presenter);
        // Checked after ExpectOutcome has returned, so it holds whether the call answered or
        // raised.
        EXPECT_EQ(LiveToken::live, 0) << "the fresh exception is destroyed";
    } else {
        try {
            // A real throw, so that an exception is being handled while KExceptionMsg runs.
            throw ETracked("捕捉した例外");
        } catch (const ETracked& caught) {
            if (form == Form::Handled) {
                ExpectOutcome([&] { return KExceptionMsg(caught, 1, 2, 3, 4, ""); }, presenter);
                // In the other two cases the call ends before Present, so there is no entry to
                // look at.
                if (presenter == Presenter::Answers || presenter == Presenter::RaisesInPresent) {
                    ASSERT_EQ(log.presented.size(), 1u);
                    // Compares addresses: the presenter must see the caught object itself and not
                    // a copy.
                    EXPECT_EQ(log.presented[0].exception, &caught);
                }
            } else {
                ExpectOutcome(fresh, presenter);
            }
            // A fresh exception that was not destroyed would make this 2; a caught one destroyed
            // too early would make it 0.
            EXPECT_EQ(LiveToken::live, 1) << "only the caught exception is alive in its handler";
            EXPECT_EQ(caught.Message(), "捕捉した例外");
        }
        EXPECT_EQ(LiveToken::live, 0) << "the handler released what it caught";
    }

    const bool presented = presenter == Presenter::Answers || presenter == Presenter::RaisesInPresent;
    ASSERT_EQ(log.presented.size(), presented ? 1u : 0u);
    if (presented) {
        EXPECT_EQ(log.presented[0].className, "ETracked");
        EXPECT_EQ(log.presented[0].message, form == Form::Handled ? "捕捉した例外" : "新しい例外");
        // Read only if Present ran, since that is what sets the watch and resets the count. A
        // fresh object's block is freed exactly once; the handled one is not freed by the call.
        EXPECT_EQ(FreeWatch::FreeCount(), form == Form::Handled ? 0 : 1);
    }
}

std::string PathName(const ::testing::TestParamInfo<std::tuple<Form, Presenter>>& info)
{
    // Both arrays are indexed by enumerator value, so their order must follow Form and Presenter.
    // Handled with Missing, for example, is 2 and 3 and gives "HandledMissing".
    static const char* const forms[] = {"FreshOutsideHandler", "FreshInsideHandler", "Handled"};
    static const char* const presenters[] = {"Answers", "RaisesInPresent", "RaisesInGetDefaultText", "Missing"};
    return std::string(forms[static_cast<int>(std::get<0>(info.param))]) +
           presenters[static_cast<int>(std::get<1>(info.param))];
}

// Three forms times four presenters give 12 tests.
INSTANTIATE_TEST_SUITE_P(Paths, OwnershipTest,
    ::testing::Combine(::testing::Values(Form::FreshOutsideHandler, Form::FreshInsideHandler, Form::Handled),
                       ::testing::Values(Presenter::Answers, Presenter::RaisesInPresent,
                                         Presenter::RaisesInGetDefaultText, Presenter::Missing)),
    PathName);

TEST(KRNGlobalVars, EndEmptiesTheReferenceThenDestroysThePresenter)
{
    // Declared here so that it is still alive when the presenter's destructor writes to it.
    PresenterLog log;
    KRNGlobalVars_Initialize();
    EXPECT_EQ(gMPObject, nullptr);
    gMPObject = std::make_unique<TTestPresenter>(log);
    KRNGlobalVars_Finalize();
    EXPECT_TRUE(log.destroyed);
    // True only if gMPObject already read as null inside the presenter's destructor.
    EXPECT_TRUE(log.emptiedFirst);
    EXPECT_EQ(gMPObject, nullptr);
}

} // namespace
