/*
 * Checks the message providers: TKMessageProvider_KRNException, which chooses a text by exact
 * class and sub ID, and the base TKMessageProvider, whose other Message forms are not implemented.
 * The table cases call the class form directly, and the ObjectForm cases show that the object form
 * passes the object's exact class on to it. The NotImplementedTest cases run each provider through
 * the unimplemented forms: with a presenter stored the call reports an EKIncompleteCode and
 * answers empty, without one it throws.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include "CommonTestSupport.h"
#include "KRNException.h"
#include "KRNMsg.h"

namespace {

// Answer for classes without a row in the table, and also when no class is given.
constexpr const char* kUndefinedError = "プログラムの実行中に未定義のエラーが発生しました。";
// Filled placeholders would show these.
const TKMsgParams kTwoTexts{"TKFoo", "Bar"};

struct TableCase {
    const char* label;
    TClass cls;
    std::int32_t subID;
    const char* expected;
};

// The sub ID chooses among the texts of EKIncompleteCode: 0 and 1 have one each, while 2 and -1
// give an empty string, not the undefined-error text. Other rows carry values such as 7, -1 or 2
// and still expect the single text of their class.
class ProviderTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(ProviderTableTest, ClassFormAnswersByExactClass)
{
    const TableCase& c = GetParam();
    TKMessageProvider_KRNException provider;
    // Both calls must agree, because parameters are not filled in here: EKIncompleteCode with sub
    // ID 1 keeps its two %s marks whether two texts or none are passed.
    EXPECT_EQ(provider.Message(c.cls, kTwoTexts, c.subID), c.expected);
    EXPECT_EQ(provider.Message(c.cls, {}, c.subID), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProviderTableTest, ::testing::Values(
    TableCase{"FormNotPermitted", TClass::Of<EKFormNotPermitted>(), 7, "この画面の利用は許可されていません。"},
    TableCase{"PermissionError", TClass::Of<EKPermissionError>(), 0, "この操作は認可されていません。"},
    TableCase{"RecordInsert", TClass::Of<EKRecordInsertNotAllowed>(), 0, "レコードの追加操作は認可されていません。"},
    TableCase{"RecordEdit", TClass::Of<EKRecordEditNotAllowed>(), 1, "レコードの編集操作は認可されていません。"},
    TableCase{"RecordDelete", TClass::Of<EKRecordDeleteNotAllowed>(), -1, "レコードの削除操作は認可されていません。"},
    TableCase{"ConstructorDisabledSub1", TClass::Of<EKThisConstructorIsDisabled>(), 1,
              "このコンストラクタの呼び出しは禁止されています。"},
    TableCase{"IncompleteCodeSub0", TClass::Of<EKIncompleteCode>(), 0, "クラスの実装が不完全です"},
    TableCase{"IncompleteCodeSub1", TClass::Of<EKIncompleteCode>(), 1, "クラス %s メソッド %s の実装が不完全です。"},
    TableCase{"IncompleteCodeSub2", TClass::Of<EKIncompleteCode>(), 2, ""},
    TableCase{"IncompleteCodeSubMinus1", TClass::Of<EKIncompleteCode>(), -1, ""},
    TableCase{"InternalError", TClass::Of<EKInternalError>(), 2, "内部エラーです"},
    TableCase{"Root", TClass::Of<EKException>(), 0, kUndefinedError},
    TableCase{"RuntimeError", TClass::Of<EKRuntimeError>(), 0, kUndefinedError},
    TableCase{"RunTimeException", TClass::Of<Exception>(), 0, kUndefinedError},
    TableCase{"StandardException", TClass::Of<std::runtime_error>(), 1, kUndefinedError},
    TableCase{"NoClass", TClass(), 0, kUndefinedError}),
    [](const auto& info) { return std::string(info.param.label); });

// Answers the class form with the class's name and records what it was asked.
class TClassNameProvider : public TKMessageProvider {
public:
    using TKMessageProvider::Message;
    // The empty class gets a marker of its own, so a test can tell "no class" from a class name.
    // The arguments of the latest call overwrite those of the one before.
    AnsiString Message(TClass iClass, const TKMsgParams& iMsgParams, std::int32_t iSubID) override
    {
        params = iMsgParams;
        subID = iSubID;
        return iClass.IsEmpty() ? "(none)" : iClass.Name();
    }

    TKMsgParams params;
    std::int32_t subID = 0;
};

TEST(ObjectForm, AsksTheOverridingClassFormForTheObjectsExactClass)
{
    TClassNameProvider provider;
    const EKThisConstructorIsDisabled error;
    // The static type says only std::exception, so the expected name can come only from the
    // object's run-time type.
    const std::exception* const object = &error;
    // Calling through the base shows that its object form reaches the overriding class form by
    // virtual dispatch, with parameters and sub ID unchanged.
    TKMessageProvider& asBase = provider;
    EXPECT_EQ(asBase.Message(object, kTwoTexts, 9), "EKThisConstructorIsDisabled");
    EXPECT_EQ(provider.params, kTwoTexts);
    EXPECT_EQ(provider.subID, 9);
    const std::out_of_range standard("x");
    // Standard exceptions work as well, and their name comes without the std namespace.
    EXPECT_EQ(asBase.Message(&standard, {}, 0), "out_of_range");
}

TEST(ObjectForm, GivenNoObjectAsksAboutNoClass)
{
    TClassNameProvider provider;
    // The cast selects the object form explicitly. A null object is not an error: it turns into
    // the empty class, which the exception provider answers like the NoClass row.
    EXPECT_EQ(provider.Message(static_cast<const std::exception*>(nullptr), {}, 0), "(none)");
    TKMessageProvider_KRNException exceptions;
    EXPECT_EQ(exceptions.Message(static_cast<const std::exception*>(nullptr), {}, 0), kUndefinedError);
}

TEST(ObjectForm, ExceptionProviderAnswersTheObjectsOwnRow)
{
    TKMessageProvider_KRNException provider;
    const EKInternalError internal;
    // The object's own message "x" plays no part; the answer depends on its class and the sub ID
    // alone.
    const EKThisConstructorIsDisabled disabled("x", 1);
    const ETracked outside("x");
    EXPECT_EQ(provider.Message(&internal, {}, 0), "内部エラーです");
    EXPECT_EQ(provider.Message(&disabled, {}, 1), "このコンストラクタの呼び出しは禁止されています。");
    EXPECT_EQ(provider.Message(&outside, {}, 0), kUndefinedError);
}

TEST(Language, BothProvidersAreJapanese)
{
    TKMessageProvider base;
    TKMessageProvider_KRNException exceptions;
    // The cast is needed because both elements of the braced list must have one pointer type for
    // the loop to deduce it.
    for (TKMessageProvider* provider : {&base, static_cast<TKMessageProvider*>(&exceptions)}) {
        EXPECT_EQ(provider->LanguageCode(), "JP");
        EXPECT_EQ(provider->LanguageName(), "日本語");
    }
}

// A provider that supplies nothing of its own.
class TSilentProvider : public TKMessageProvider {};

// A row holds functions instead of objects, so the table stays constant data and each test gets a
// fresh provider. The call member fixes which Message form is used.
struct ReportCase {
    const char* label;
    std::unique_ptr<TKMessageProvider> (*make)();
    AnsiString (*call)(TKMessageProvider&);
    const char* expectedMessage;
};

// Returns the base pointer so that all rows share one signature; the object itself stays a T, and
// that is the class the report names.
template <class T>
std::unique_ptr<TKMessageProvider> Make()
{
    return std::make_unique<T>();
}

AnsiString CallPlain(TKMessageProvider& p) { return p.Message(); }
AnsiString CallList(TKMessageProvider& p) { return p.Message(kTwoTexts); }
AnsiString CallClass(TKMessageProvider& p) { return p.Message(TClass::Of<EKIncompleteCode>(), kTwoTexts, 1); }
// The base does implement the object form by passing on to the class form, so its report names
// Message(iClass, iMsgParams, iSubID).
AnsiString CallObject(TKMessageProvider& p)
{
    const EKInternalError error;
    return p.Message(&error, {}, 0);
}
// The value needs 33 bits, and the explicit std::int64_t matches the identifier form without a
// conversion.
AnsiString CallIdentifier(TKMessageProvider& p) { return p.Message(std::int64_t{0x100000001}, kTwoTexts); }

// Each text names the provider's run-time class and the form that was reached.
// TKMessageProvider_KRNException has no class or object row because it answers those forms itself.
const ReportCase kReports[] = {
    {"BasePlain", &Make<TKMessageProvider>, &CallPlain,
     "TKMessageProvider クラスで未実装のメソッド Message が呼び出されました"},
    {"BaseList", &Make<TKMessageProvider>, &CallList,
     "TKMessageProvider クラスで未実装のメソッド Message(iMsgParams) が呼び出されました"},
    {"BaseClass", &Make<TKMessageProvider>, &CallClass,
     "TKMessageProvider クラスで未実装のメソッド Message(iClass, iMsgParams, iSubID) が呼び出されました"},
    {"BaseObjectReachesClassForm", &Make<TKMessageProvider>, &CallObject,
     "TKMessageProvider クラスで未実装のメソッド Message(iClass, iMsgParams, iSubID) が呼び出されました"},
    {"BaseIdentifier", &Make<TKMessageProvider>, &CallIdentifier,
     "TKMessageProvider クラスで未実装のメソッド Message(iMsgID, iMsgParams) が呼び出されました"},
    {"ExceptionProviderPlain", &Make<TKMessageProvider_KRNException>, &CallPlain,
     "TKMessageProvider_KRNException クラスで未実装のメソッド Message が呼び出されました"},
    {"ExceptionProviderList", &Make<TKMessageProvider_KRNException>, &CallList,
     "TKMessageProvider_KRNException クラスで未実装のメソッド Message(iMsgParams) が呼び出されました"},
    {"ExceptionProviderIdentifier", &Make<TKMessageProvider_KRNException>, &CallIdentifier,
     "TKMessageProvider_KRNException クラスで未実装のメソッド Message(iMsgID, iMsgParams) が呼び出されました"},
    {"DerivedProviderNamesItsOwnClass", &Make<TSilentProvider>, &CallList,
     "TSilentProvider クラスで未実装のメソッド Message(iMsgParams) が呼び出されました"},
};

class NotImplementedTest : public LibraryTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(NotImplementedTest, ReportsToThePresenterAndAnswersEmpty)
{
    const ReportCase& c = GetParam();
    StorePresenter();
    // Set to show that it does not reach the caller: the call below still has to return an empty
    // string.
    log.answer = 6;
    const std::unique_ptr<TKMessageProvider> provider = c.make();

    EXPECT_EQ(c.call(*provider), "");

    ASSERT_EQ(log.presented.size(), 1u);
    const PresenterLog::Presented& p = log.presented[0];
    EXPECT_EQ(p.className, "EKIncompleteCode");
    EXPECT_EQ(p.message, c.expectedMessage);
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.style, 16);
    EXPECT_EQ(p.text, kPresenterDefaultText);
    EXPECT_EQ(p.value, -1);
    EXPECT_EQ(p.option, 0);
    EXPECT_EQ(p.extra, 0);
    // Counted after the call has returned: 0 would mean the exception leaked, 2 that it was
    // released twice.
    EXPECT_EQ(FreeWatch::FreeCount(), 1) << "the reported exception is freed exactly once";
}

TEST_P(NotImplementedTest, WithoutAPresenterRaisesIncompleteCode)
{
    const ReportCase& c = GetParam();
    const std::unique_ptr<TKMessageProvider> provider = c.make();
    try {
        c.call(*provider);
        // Reached only if nothing was thrown. An exception of another type passes the handler
        // below, and googletest then fails the test.
        ADD_FAILURE() << "no exception";
    } catch (const EKIncompleteCode& e) {
        EXPECT_STREQ(e.ClassName(), "EKIncompleteCode");
        // The class, code and style match the reported exception, but the text is kNoPresenterText
        // and not the message of the row.
        EXPECT_EQ(e.Message(), kNoPresenterText);
        EXPECT_EQ(e.Code(), 0);
        EXPECT_EQ(e.Style(), 16);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, NotImplementedTest, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.label); });

namespace names {
// Helpers placed in a nested namespace, so that both the template and its argument have qualified
// names.
struct TInner {};
template <class T>
struct TBox {};
} // namespace names

TEST(ClassNameOf, DropsNamespacesButNotTemplateArguments)
{
    EXPECT_EQ(ClassNameOf(typeid(TSilentProvider)), "TSilentProvider");
    // Only the qualifier before TBox goes. Cutting at the last "::" of the full name would leave
    // "TInner>", so the search for namespaces has to stop at the template's opening bracket.
    EXPECT_EQ(ClassNameOf(typeid(names::TBox<names::TInner>)), "TBox<(anonymous namespace)::names::TInner>");
    EXPECT_EQ(ClassNameOf(typeid(TKMessageProvider_KRNException)), "TKMessageProvider_KRNException");
}

} // namespace
