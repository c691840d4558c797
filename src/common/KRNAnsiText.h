#pragma once
// What the full-width text routines ask of the system: the lead bytes of
// the active ANSI code page and the user locale's comparison of texts.
// Windows answers by default; a test or another host can put in its own.
#include <string_view>

struct TKAnsiTextRules {
    // True for a first byte of a double-byte character.
    bool (*isLeadByte)(unsigned char byte);
    // Locale-aware, case-sensitive equality.
    bool (*sameText)(std::string_view a, std::string_view b);
};

// The system's answers: Windows' for the active ANSI code page and the
// user's locale (KRNAnsiTextWin32.cpp), or code page 932 and byte equality
// where there is no Windows (KRNAnsiTextCP932.cpp).
bool SystemIsLeadByte(unsigned char byte);
bool SystemSameText(std::string_view a, std::string_view b);

const TKAnsiTextRules& AnsiTextRules() noexcept;
// Puts in other rules and gives back the ones they replace.
TKAnsiTextRules SetAnsiTextRules(TKAnsiTextRules rules) noexcept;
