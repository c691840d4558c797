/*
 * Fallback answers for message lookups a provider leaves out: the empty texts are reached only if
 * ReportNotImplemented returns, which takes a stored presenter, while without one it raises.
 */
#include "KRNMsg.h"
#include <typeinfo>
#include "KRNSharedFunctions.h"

AnsiString TKMessageProvider::Message()
{
    ReportNotImplemented(*this, "Message");
    return {};
}

AnsiString TKMessageProvider::Message(const TKMsgParams&)
{
    ReportNotImplemented(*this, "Message(iMsgParams)");
    return {};
}

AnsiString TKMessageProvider::Message(TClass, const TKMsgParams&, std::int32_t)
{
    ReportNotImplemented(*this, "Message(iClass, iMsgParams, iSubID)");
    return {};
}

AnsiString TKMessageProvider::Message(const std::exception* iObject, const TKMsgParams& iMsgParams,
                                      std::int32_t iSubID)
{
    const TClass exact = iObject ? TClass::OfObject(*iObject) : TClass();
    // A virtual call, so a provider that overrides only the class form answers here too.
    return Message(exact, iMsgParams, iSubID);
}

AnsiString TKMessageProvider::Message(std::int64_t, const TKMsgParams&)
{
    ReportNotImplemented(*this, "Message(iMsgID, iMsgParams)");
    return {};
}

AnsiString TKMessageProvider::LanguageCode()
{
    return "JP";
}

AnsiString TKMessageProvider::LanguageName()
{
    return "日本語";
}

AnsiString TKMessageProvider::ClassName() const
{
    // The dereferenced object gives typeid the derived class, not this base.
    return ClassNameOf(typeid(*this));
}
