#pragma once
// TKMessageProvider: the base of the objects that supply message texts.
#include <cstdint>
#include <exception>
#include <vector>
#include "AnsiString.h"
#include "KRNClass.h"

// The texts a message may be filled with; any number, none included.
using TKMsgParams = std::vector<AnsiString>;

// Every operation is virtual so that a provider supplies only what it
// knows. An operation a provider does not supply reports itself through
// ReportNotImplemented and answers an empty text instead of being abstract.
class TKMessageProvider {
public:
    TKMessageProvider() = default;
    TKMessageProvider(const TKMessageProvider&) = delete;
    TKMessageProvider& operator=(const TKMessageProvider&) = delete;
    virtual ~TKMessageProvider() = default;

    virtual AnsiString Message();
    virtual AnsiString Message(const TKMsgParams& iMsgParams);
    virtual AnsiString Message(TClass iClass, const TKMsgParams& iMsgParams, std::int32_t iSubID);
    // Answers what the class form answers for the exact class of iObject.
    // Messages are for errors, so an object here is one of the standard
    // exception kind, which every exception of ours and of the run-time
    // layer is. Given no object, the class form is asked about no class
    // (an empty TClass), which no provider knows.
    virtual AnsiString Message(const std::exception* iObject, const TKMsgParams& iMsgParams,
                               std::int32_t iSubID);
    virtual AnsiString Message(std::int64_t iMsgID, const TKMsgParams& iMsgParams);
    virtual AnsiString LanguageCode();
    virtual AnsiString LanguageName();

    // Name of the exact class of this provider.
    AnsiString ClassName() const;
};
