#pragma once
// What the full-width text routines ask of the text rules: which bytes lead
// a double-byte character, and when two texts are the same.
#include <string_view>

struct TKAnsiTextRules {
    // True for a first byte of a double-byte character.
    bool (*isLeadByte)(unsigned char byte);
    // Equality of two texts by the user's locale, case- and width-sensitive.
    bool (*sameText)(std::string_view a, std::string_view b);
};

// The rules the routines follow unless a test puts in others: code page
// 932's lead bytes, whatever code page the system runs under, since every
// text of the program is in code page 932 (KRNAnsiTextCP932.cpp), and
// CompareStringW on the user's locale (KRNSameText.cpp).
bool DefaultIsLeadByte(unsigned char byte);
bool DefaultSameText(std::string_view a, std::string_view b);

const TKAnsiTextRules& AnsiTextRules() noexcept;
// Puts in other rules and gives back the ones they replace.
TKAnsiTextRules SetAnsiTextRules(TKAnsiTextRules rules) noexcept;
