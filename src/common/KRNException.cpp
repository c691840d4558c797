#include "KRNException.h"

std::unique_ptr<TKMessageProvider> gExceptionMsgProvider;

namespace {

AnsiString DefaultMessageOf(EKExceptionClass exact)
{
    if (gExceptionMsgProvider) return gExceptionMsgProvider->Message(exact.Type(), {}, 0);
    // Before start-up and after exit there is no provider. The table answers
    // directly, so an exception made then still gets the text a started
    // library would give it.
    return TKMessageProvider_KRNException::DefaultMessage(exact.Type(), 0);
}

AnsiString MessageOrDefault(EKExceptionClass exact, AnsiString message)
{
    // Plain trim only: a message of full-width spaces is kept.
    if (!Trim(message).empty()) return message;
    return DefaultMessageOf(exact);
}

} // namespace

EKException::EKException(AnsiString iMessage, std::int32_t iCode)
    : EKException(EKExceptionClass::Of<EKException>(), std::move(iMessage), iCode)
{
}

EKException::EKException() : EKException(EKExceptionClass::Of<EKException>()) {}

EKException::EKException(EKExceptionClass iExact, AnsiString iMessage, std::int32_t iCode)
    : Exception(MessageOrDefault(iExact, std::move(iMessage))), code_(iCode), style_(kKErrorStyle)
{
}

EKException::EKException(EKExceptionClass iExact) : Exception(DefaultMessageOf(iExact)) {}

EKExceptionClass EKException::ClassType() const noexcept
{
    return EKExceptionClass::Of<EKException>();
}

const char* EKException::ClassName() const noexcept
{
    return EKExceptionClass::Of<EKException>().Name();
}

AnsiString TKMessageProvider_KRNException::Message(TClass iClass, const TKMsgParams&, std::int32_t iSubID)
{
    return DefaultMessage(iClass, iSubID);
}

AnsiString TKMessageProvider_KRNException::DefaultMessage(TClass iClass, std::int32_t iSubID)
{
    if (iClass == TClass::Of<EKFormNotPermitted>()) return "この画面の利用は許可されていません。";
    if (iClass == TClass::Of<EKPermissionError>()) return "この操作は認可されていません。";
    if (iClass == TClass::Of<EKRecordInsertNotAllowed>()) return "レコードの追加操作は認可されていません。";
    if (iClass == TClass::Of<EKRecordEditNotAllowed>()) return "レコードの編集操作は認可されていません。";
    if (iClass == TClass::Of<EKRecordDeleteNotAllowed>()) return "レコードの削除操作は認可されていません。";
    if (iClass == TClass::Of<EKThisConstructorIsDisabled>()) return "このコンストラクタの呼び出しは禁止されています。";
    if (iClass == TClass::Of<EKIncompleteCode>()) {
        switch (iSubID) {
        case 0: return "クラスの実装が不完全です";
        case 1: return "クラス %s メソッド %s の実装が不完全です。";
        default: return {};
        }
    }
    if (iClass == TClass::Of<EKInternalError>()) return "内部エラーです";
    return "プログラムの実行中に未定義のエラーが発生しました。";
}

void KRNException_Initialize()
{
    if (!gExceptionMsgProvider) gExceptionMsgProvider = std::make_unique<TKMessageProvider_KRNException>();
}

void KRNException_Finalize() noexcept
{
    // reset() empties the reference before destroying the provider, so
    // nothing reached from its destructor finds a half-destroyed one.
    gExceptionMsgProvider.reset();
}
