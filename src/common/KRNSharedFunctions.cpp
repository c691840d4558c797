#include "KRNSharedFunctions.h"
#include "KRNAnsiText.h"
#include "KRNException.h"
#include "KRNGlobalVars.h"
#include "KRNMsg.h"

namespace {

constexpr std::string_view kFullWidthSpace = "\x81\x40";

std::int32_t PresentException(const Exception* exception, std::int32_t value, std::uint8_t option,
                              std::int32_t extra, std::string_view message)
{
    TKMessagePresenter* const presenter = gMPObject.get();
    if (!presenter)
        throw EKIncompleteCode("KExceptionMsg 関数の動作に必要な gMPObject のインスタンスが初期化されていません", 0);
    // No object to present is the caller's error, not the presenter's.
    if (!exception) throw EKInternalError("", 0);

    const auto* ours = dynamic_cast<const EKException*>(exception);
    presenter->SetStyle(ours ? ours->Style() : kKErrorStyle);
    presenter->SetText(IsBlankText(message) ? presenter->GetDefaultText() : AnsiString(message));
    presenter->SetValue(value);
    presenter->SetOption(option);
    presenter->SetExtra(extra);
    return presenter->Present(*exception);
}

// Whether the byte at `pos` is the second byte of a double-byte character:
// the run of lead bytes right before it has odd length. The end of the
// text is no byte, hence never a trail byte.
bool IsTrailByteAt(std::string_view text, std::size_t pos)
{
    if (pos >= text.size()) return false;
    const auto isLeadByte = AnsiTextRules().isLeadByte;
    std::size_t run = 0;
    while (run < pos && isLeadByte(static_cast<unsigned char>(text[pos - run - 1]))) ++run;
    return run % 2 == 1;
}

} // namespace

std::int32_t KExceptionMsg(std::unique_ptr<Exception> iException, std::int32_t iValue, std::uint8_t iOption,
                           std::int32_t iExtra, std::int32_t, std::string_view iMessage)
{
    // Held in this frame, so the exception is gone by the time we return or
    // raise, not whenever the caller's expression ends.
    const std::unique_ptr<Exception> owned = std::move(iException);
    return PresentException(owned.get(), iValue, iOption, iExtra, iMessage);
}

std::int32_t KExceptionMsg(const Exception& iException, std::int32_t iValue, std::uint8_t iOption,
                           std::int32_t iExtra, std::int32_t, std::string_view iMessage)
{
    return PresentException(&iException, iValue, iOption, iExtra, iMessage);
}

void ReportNotImplemented(const TKMessageProvider& iProvider, std::string_view iSignature)
{
    AnsiString text = iProvider.ClassName();
    text += " クラスで未実装のメソッド ";
    text.append(iSignature);
    text += " が呼び出されました";
    KExceptionMsg(std::make_unique<EKIncompleteCode>(std::move(text), 0), -1, 0, 0, 0, "");
}

AnsiString TrimFullWidth(std::string_view iText)
{
    AnsiString result = Trim(iText);
    while (result.starts_with(kFullWidthSpace)) result = Trim(std::string_view(result).substr(2));
    while (EndsWithText(kFullWidthSpace, result)) {
        result.resize(result.size() - 2);
        result = Trim(result);
    }
    return result;
}

bool EndsWithText(std::string_view iEnding, std::string_view iText)
{
    if (iText.size() < iEnding.size()) return false;
    const std::size_t start = iText.size() - iEnding.size();
    if (IsTrailByteAt(iText, start)) return false;
    return AnsiTextRules().sameText(iEnding, iText.substr(start));
}

bool IsBlankText(std::string_view iText)
{
    return TrimFullWidth(iText).empty();
}
