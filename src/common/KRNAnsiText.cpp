/*
 * Keeps the text rules in force as one global pair, replaced as a whole and without locking.
 */
#include "KRNAnsiText.h"

namespace {
constinit TKAnsiTextRules gRules{&DefaultIsLeadByte, &DefaultSameText};
}

const TKAnsiTextRules& AnsiTextRules() noexcept
{
    return gRules;
}

TKAnsiTextRules SetAnsiTextRules(TKAnsiTextRules rules) noexcept
{
    const TKAnsiTextRules previous = gRules;
    gRules = rules;
    return previous;
}
