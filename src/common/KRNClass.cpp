#include "KRNClass.h"
#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace {

// Drops the namespaces in front of the class's own name; "::" inside
// template arguments or "(anonymous namespace)" belongs to the name's parts.
std::string_view WithoutQualifiers(std::string_view name)
{
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

} // namespace

AnsiString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) return AnsiString(type.name());
    return AnsiString(WithoutQualifiers(demangled.get()));
}

AnsiString TClass::Name() const
{
    return type_ ? ClassNameOf(*type_) : AnsiString();
}
