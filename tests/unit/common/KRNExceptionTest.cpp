/*
 * Checks the EKException family: the text, code and style each constructor leaves, how class
 * references identify an exact class, and how the provider in gExceptionMsgProvider is created,
 * asked and destroyed. The kFamily table drives the parameterized tests, which create objects
 * through a class reference and compare them with their row. The ProviderLifeTest cases work on
 * the global provider directly and partly swap in a recording provider that reports back into
 * fixture members. They need the global to be empty at the start, so each one finalizes it on the
 * way out.
 */
#include <gtest/gtest.h>
#include <typeinfo>
#include "CommonTestSupport.h"
#include "KRNException.h"

namespace {

// Expected where a class has no wording of its own: EKException, EKRuntimeError and, further down,
// EKTracked.
constexpr const char* kUndefinedError = "プログラムの実行中に未定義のエラーが発生しました。";

struct FamilyCase {
    EKExceptionClass cls;
    const char* name;
    const char* defaultMessage;
};

// Descendants sit right after their ancestors, so a class that took its
// ancestor's text shows up next to the row it copied.
const FamilyCase kFamily[] = {
    {EKExceptionClass::Of<EKException>(), "EKException", kUndefinedError},
    {EKExceptionClass::Of<EKPermissionError>(), "EKPermissionError", "この操作は認可されていません。"},
    {EKExceptionClass::Of<EKRecordInsertNotAllowed>(), "EKRecordInsertNotAllowed",
     "レコードの追加操作は認可されていません。"},
    {EKExceptionClass::Of<EKRecordEditNotAllowed>(), "EKRecordEditNotAllowed",
     "レコードの編集操作は認可されていません。"},
    {EKExceptionClass::Of<EKRecordDeleteNotAllowed>(), "EKRecordDeleteNotAllowed",
     "レコードの削除操作は認可されていません。"},
    {EKExceptionClass::Of<EKIncompleteCode>(), "EKIncompleteCode", "クラスの実装が不完全です"},
    {EKExceptionClass::Of<EKThisConstructorIsDisabled>(), "EKThisConstructorIsDisabled",
     "このコンストラクタの呼び出しは禁止されています。"},
    {EKExceptionClass::Of<EKInternalError>(), "EKInternalError", "内部エラーです"},
    {EKExceptionClass::Of<EKRuntimeError>(), "EKRuntimeError", kUndefinedError},
    {EKExceptionClass::Of<EKFormNotPermitted>(), "EKFormNotPermitted", "この画面の利用は許可されていません。"},
};

// Googletest accepts only unique suffixes made of letters, digits and underscores; the class names
// in kFamily meet both conditions.
std::string CaseName(const ::testing::TestParamInfo<FamilyCase>& info)
{
    return info.param.name;
}

// The object is of exactly the class the reference designates.
void ExpectExactly(const EKException& e, const FamilyCase& c)
{
    // Three routes to the class have to agree: the object's run-time type, its class reference and
    // its name.
    EXPECT_TRUE(TClass::OfObject(e) == c.cls.Type());
    EXPECT_TRUE(e.ClassType() == c.cls);
    EXPECT_STREQ(e.ClassName(), c.name);
}

class FamilyTest : public LibraryTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyTest, ParameterlessTakesTheDefaultOfItsExactClass)
{
    const FamilyCase& c = GetParam();
    const std::unique_ptr<EKException> e = c.cls.Create();
    ExpectExactly(*e, c);
    EXPECT_EQ(e->Message(), c.defaultMessage);
    EXPECT_EQ(e->Code(), 0);
    // Style is 0 only without a message argument; the constructor taking a message sets 16, even
    // when that message is blank.
    EXPECT_EQ(e->Style(), 0);
}

TEST_P(FamilyTest, BlankMessageTakesTheDefaultOfItsExactClass)
{
    const FamilyCase& c = GetParam();
    // Control characters count as blank too: "\x01 \x1F" holds no byte above 0x20, so the default
    // text replaces it.
    for (const char* blank : {"", " \t\r\n", "\x01 \x1F"}) {
        // The bytes are printed in escaped form because the raw control characters would be
        // unreadable in a failure report.
        SCOPED_TRACE(::testing::Message() << "message bytes: " << ::testing::PrintToString(std::string(blank)));
        const std::unique_ptr<EKException> e = c.cls.Create(blank, 5);
        ExpectExactly(*e, c);
        EXPECT_EQ(e->Message(), c.defaultMessage);
        EXPECT_EQ(e->Code(), 5);
        EXPECT_EQ(e->Style(), 16);
    }
}

TEST_P(FamilyTest, ClassReferencesCompareByIdentity)
{
    const FamilyCase& c = GetParam();
    for (const FamilyCase& other : kFamily) {
        // Names are unique within kFamily, so comparing them by content tells whether both rows
        // mean one class. EKException and EKRuntimeError share a default text and still have to
        // compare unequal.
        const bool same = std::string_view(other.name) == c.name;
        EXPECT_EQ(c.cls == other.cls, same) << other.name;
        EXPECT_EQ(c.cls.Type() == other.cls.Type(), same) << other.name;
    }
    EXPECT_STREQ(c.cls.Name(), c.name);
}

INSTANTIATE_TEST_SUITE_P(Classes, FamilyTest, ::testing::ValuesIn(kFamily), CaseName);

using EKExceptionTest = LibraryTest;

TEST_F(EKExceptionTest, MessageThatPlainTrimKeepsIsUsedUntrimmed)
{
    // A full-width space is no blank for the constructor.
    for (const char* message : {"\x81\x40", " \tレコード\x81\x40\r\n", "x"}) {
        EKRecordEditNotAllowed e(message, -7);
        // The blank check only decides whether the default is needed. A message that passes it is
        // stored as given, so the second one keeps its leading space and tab and its trailing line
        // break.
        EXPECT_EQ(e.Message(), message);
        EXPECT_EQ(e.Code(), -7);
        EXPECT_EQ(e.Style(), 16);
    }
}

TEST_F(EKExceptionTest, CaughtThroughTheRunTimeBaseKeepsItsExactClass)
{
    try {
        throw EKRecordEditNotAllowed("", 5);
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EKRecordEditNotAllowed");
        EXPECT_EQ(e.Message(), "レコードの編集操作は認可されていません。");
        // Code and Style belong to the family, not to the run-time base, so the reference has to
        // be cast down. The ASSERT leaves the test before a null pointer could be read.
        const auto* ours = dynamic_cast<const EKException*>(&e);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->Code(), 5);
        EXPECT_EQ(ours->Style(), 16);
        EXPECT_TRUE(ours->ClassType() == EKExceptionClass::Of<EKRecordEditNotAllowed>());
    }
}

// The help context belongs to the run-time base: zero unless set, kept
// apart from the family's own Code and Style.
TEST_F(EKExceptionTest, HelpContextIsZeroUntilSetAndReadThroughTheBase)
{
    EXPECT_EQ(EKFormNotPermitted().HelpContext(), 0);
    EKRecordEditNotAllowed error("", 5);
    EXPECT_EQ(error.HelpContext(), 0);
    error.SetHelpContext(1207);
    try {
        // Throwing a named object initializes a separate exception object from it, so 1207, 5 and
        // 16 must all survive that step.
        throw error;
    } catch (const Exception& e) {
        EXPECT_EQ(e.HelpContext(), 1207);
        const auto& ours = dynamic_cast<const EKException&>(e);
        EXPECT_EQ(ours.Code(), 5);
        EXPECT_EQ(ours.Style(), 16);
    }
}

TEST_F(EKExceptionTest, ACopyThroughTheBaseIsWhatItsTypeSays)
{
    const EKFormNotPermitted original;
    // Copies only the EKException part. The class is then that of the new object, while the
    // message stays the text already stored in the original and is not replaced by EKException's
    // default.
    const EKException sliced = original;
    EXPECT_STREQ(sliced.ClassName(), "EKException");
    EXPECT_TRUE(sliced.ClassType() == EKExceptionClass::Of<EKException>());
    EXPECT_EQ(sliced.Message(), original.Message());
}

TEST_F(EKExceptionTest, ADescendantDefinedElsewhereHasItsOwnClass)
{
    // EKTracked has its own identity and name without a row in kFamily; only its text falls back
    // to the undefined-error default.
    const std::unique_ptr<EKException> e = EKExceptionClass::Of<EKTracked>().Create();
    EXPECT_STREQ(e->ClassName(), "EKTracked");
    EXPECT_TRUE(TClass::OfObject(*e) == TClass::Of<EKTracked>());
    EXPECT_EQ(e->Message(), kUndefinedError);
}

// A provider that answers every class with its own text and records what it was asked.
class TRecordingProvider : public TKMessageProvider_KRNException {
public:
    // One question put to the provider. Only the number of parameters is kept, which is enough to
    // show that constructors pass none.
    struct Request {
        TClass cls;
        std::size_t paramCount;
        std::int32_t subID;
    };

    // The global owns the provider and decides when it dies, so results go into variables of the
    // caller. These must outlive the provider, as the fixture members do.
    TRecordingProvider(std::vector<Request>& requests, bool& destroyed, bool& emptiedFirst)
        : requests_(requests), destroyed_(destroyed), emptiedFirst_(emptiedFirst)
    {
    }
    ~TRecordingProvider() override
    {
        destroyed_ = true;
        // Looks at the global from inside the destructor: true only if the reference had already
        // been emptied when destruction began.
        emptiedFirst_ = gExceptionMsgProvider == nullptr;
    }

    using TKMessageProvider_KRNException::Message;
    // One fixed text for every class, so an exception carrying it proves that its constructor
    // asked this provider.
    AnsiString Message(TClass iClass, const TKMsgParams& iMsgParams, std::int32_t iSubID) override
    {
        requests_.push_back({iClass, iMsgParams.size(), iSubID});
        return "差し替えた文言";
    }

private:
    std::vector<Request>& requests_;
    bool& destroyed_;
    bool& emptiedFirst_;
};

class ProviderLifeTest : public ::testing::Test {
protected:
    // Runs while the fixture members still exist. A recording provider left in the global would
    // later write through dangling references, and the next test would not find the global empty.
    void TearDown() override { KRNException_Finalize(); }

    std::vector<TRecordingProvider::Request> requests;
    bool destroyed = false;
    bool emptiedFirst = false;
};

TEST_F(ProviderLifeTest, StartCreatesTheExceptionProvider)
{
    ASSERT_EQ(gExceptionMsgProvider, nullptr);
    KRNException_Initialize();
    ASSERT_NE(gExceptionMsgProvider, nullptr);
    const TKMessageProvider& provider = *gExceptionMsgProvider;
    // Applied to a reference to a polymorphic object, typeid gives the run-time type, so this
    // tells the exception provider from a plain TKMessageProvider.
    EXPECT_EQ(typeid(provider), typeid(TKMessageProvider_KRNException));
    KRNException_Finalize();
    EXPECT_EQ(gExceptionMsgProvider, nullptr);
}

TEST_F(ProviderLifeTest, StartKeepsAProviderAlreadyStoredAndConstructorsAskIt)
{
    gExceptionMsgProvider = std::make_unique<TRecordingProvider>(requests, destroyed, emptiedFirst);
    // The address is kept to show that initializing leaves the very same object in place, not an
    // equal replacement.
    const TKMessageProvider* const stored = gExceptionMsgProvider.get();
    KRNException_Initialize();
    ASSERT_EQ(gExceptionMsgProvider.get(), stored);

    EXPECT_EQ(EKRecordDeleteNotAllowed().Message(), "差し替えた文言");
    EXPECT_EQ(EKInternalError(" ", 3).Message(), "差し替えた文言");
    EXPECT_EQ(EKInternalError("理由", 3).Message(), "理由");
    // Three constructions lead to two requests: the missing text and the blank " " each ask for a
    // default, while "理由" is used as it is and asks nothing.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].cls == TClass::Of<EKRecordDeleteNotAllowed>());
    EXPECT_TRUE(requests[1].cls == TClass::Of<EKInternalError>());
    for (const auto& r : requests) {
        EXPECT_EQ(r.paramCount, 0u);
        EXPECT_EQ(r.subID, 0);
    }
}

TEST_F(ProviderLifeTest, EndEmptiesTheReferenceThenDestroysTheProvider)
{
    gExceptionMsgProvider = std::make_unique<TRecordingProvider>(requests, destroyed, emptiedFirst);
    KRNException_Finalize();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(emptiedFirst);
    EXPECT_EQ(gExceptionMsgProvider, nullptr);
    KRNException_Finalize(); // a second end finds nothing to do
}

TEST_F(ProviderLifeTest, WithoutAProviderDefaultsComeFromTheSameTable)
{
    ASSERT_EQ(gExceptionMsgProvider, nullptr);
    // With the global empty, both ways to a default, no message and a blank one, still have to
    // find each class's own text.
    for (const FamilyCase& c : kFamily) {
        EXPECT_EQ(c.cls.Create()->Message(), c.defaultMessage) << c.name;
        EXPECT_EQ(c.cls.Create("", 1)->Message(), c.defaultMessage) << c.name;
    }
}

} // namespace
