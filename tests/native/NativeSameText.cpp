#include "KRNAnsiText.h"

// Linux has no Windows locale to ask: this build's texts are equal when
// their bytes are, which the tests it runs rely on no further.
bool DefaultSameText(std::string_view a, std::string_view b)
{
    return a == b;
}
