#pragma once
// The one crossing between our code page 932 texts and Windows' UTF-16.
#include <string>
#include <string_view>
#include "AnsiString.h"

std::wstring ToWide(std::string_view text);
AnsiString FromWide(std::wstring_view text);
