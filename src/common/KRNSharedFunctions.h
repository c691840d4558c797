#pragma once
// Routines shared by the maker's units: presenting exceptions and texts
// that know full-width spaces and double-byte characters.
#include <cstdint>
#include <memory>
#include <string_view>
#include "AnsiString.h"
#include "Exception.h"

class TKMessageProvider;

// Hands iException to the presenter in gMPObject and returns its answer.
// The presenter's Style is the exception's own when it is of the EKException
// family, kKErrorStyle otherwise; its Text is iMessage, or the presenter's
// default text when iMessage is blank (IsBlankText). iDefaultResult is not
// used: every way that returns gives the presenter's answer.
//
// Raises EKIncompleteCode when gMPObject is empty, EKInternalError when
// iException is empty, and lets through whatever the presenter raises.
//
// This form takes the exception over: it is destroyed on every way out.
std::int32_t KExceptionMsg(std::unique_ptr<Exception> iException, std::int32_t iValue, std::uint8_t iOption,
                           std::int32_t iExtra, std::int32_t iDefaultResult, std::string_view iMessage);

// This form borrows the exception: the one a handler is handling, as in
//   catch (const Exception& e) { KExceptionMsg(e, ...); }
// stays with the handling machinery, which releases it when the handler ends.
std::int32_t KExceptionMsg(const Exception& iException, std::int32_t iValue, std::uint8_t iOption,
                           std::int32_t iExtra, std::int32_t iDefaultResult, std::string_view iMessage);

// Reports that iProvider was asked for an operation its class does not
// supply: an EKIncompleteCode naming the provider's exact class and
// iSignature goes through KExceptionMsg, and so raises when no presenter
// is stored.
void ReportNotImplemented(const TKMessageProvider& iProvider, std::string_view iSignature);

// The text without leading and trailing blanks of either width: bytes
// 0x00..0x20 and full-width spaces (0x81 0x40 at a character boundary).
AnsiString TrimFullWidth(std::string_view iText);
// Whether iText ends with iEnding, starting at a character boundary, by
// the locale's case-sensitive equality.
bool EndsWithText(std::string_view iEnding, std::string_view iText);
// Whether TrimFullWidth leaves nothing of iText.
bool IsBlankText(std::string_view iText);
