/*
 * Turns a compiler-mangled type name into source form by recursive descent, and cuts off the
 * namespaces for reports. Type and TypeBody choose a form by its first character and call the
 * readers for names, nested names, template arguments and back references; template arguments lead
 * back to Type. They share one read position and one list of the names met so far, which has to
 * grow in the order the mangling numbers them. A false from one of these readers ends the whole
 * read, and the mangled text is then returned unchanged.
 */
#include "TypeName.h"
#include <string>
#include <vector>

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
            // The last separator at depth 0 wins: "ns::Box<a::B>" gives "Box<a::B>", as the inner
            // "::" is met at depth 1.
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

} // namespace

namespace {

// Reads the type names that the compiler gives classes (the Itanium C++
// ABI's mangling): class names, namespaces, std, template arguments that are
// types or integer literals, pointers, references, const, and back references.
// The library's own demangler would bring some 70 KB into the program for
// this; anything it reads that is not in that part of the grammar fails.
class TypeNameReader {
public:
    explicit TypeNameReader(std::string_view mangled) : in_(mangled) {}

    // Fails unless the type uses up the whole input, so trailing characters outside the grammar
    // are not silently dropped.
    bool Read(std::string& out)
    {
        return Type(out) && pos_ == in_.size();
    }

private:
    // False at the end of the input, so callers can test the next character without a bounds
    // check.
    bool Peek(char c) const { return pos_ < in_.size() && in_[pos_] == c; }
    bool Take(char c)
    {
        if (!Peek(c)) return false;
        ++pos_;
        return true;
    }
    bool PeekDigit() const { return pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9'; }

    bool Number(std::size_t& value)
    {
        if (!PeekDigit()) return false;
        value = 0;
        while (PeekDigit()) {
            value = value * 10 + static_cast<std::size_t>(in_[pos_++] - '0');
            // No valid length exceeds the input, and stopping here keeps the multiplication from
            // overflowing on a long run of digits.
            if (value > in_.size()) return false;
        }
        return true;
    }

    bool SourceName(std::string& out)
    {
        std::size_t length = 0;
        if (!Number(length) || length == 0 || length > in_.size() - pos_) return false;
        const std::string_view name = in_.substr(pos_, length);
        pos_ += length;
        // An unnamed namespace is mangled as an ordinary name with this prefix.
        out = name.substr(0, 10) == "_GLOBAL__N" ? std::string("(anonymous namespace)") : std::string(name);
        return true;
    }

    static const char* Builtin(char code)
    {
        switch (code) {
        case 'v': return "void";
        case 'b': return "bool";
        case 'c': return "char";
        case 'a': return "signed char";
        case 'h': return "unsigned char";
        case 's': return "short";
        case 't': return "unsigned short";
        case 'i': return "int";
        case 'j': return "unsigned int";
        case 'l': return "long";
        case 'm': return "unsigned long";
        case 'x': return "long long";
        case 'y': return "unsigned long long";
        case 'w': return "wchar_t";
        case 'f': return "float";
        case 'd': return "double";
        case 'e': return "long double";
        default: return nullptr;
        }
    }

    // S_, S0_, ... and the standard abbreviations.
    bool Substitution(std::string& out)
    {
        if (!Take('S')) return false;
        if (Take('t')) {
            std::string name;
            if (!SourceName(name)) return false;
            out = "std::" + name;
            // A name in std takes a number for back references; the abbreviations below do not.
            seen_.push_back(out);
            return true;
        }
        static constexpr struct { char code; const char* name; } kAbbreviations[] = {
            {'a', "std::allocator"}, {'b', "std::basic_string"}, {'s', "std::string"},
            {'i', "std::istream"},   {'o', "std::ostream"},      {'d', "std::iostream"}};
        for (const auto& abbreviation : kAbbreviations)
            if (Take(abbreviation.code)) {
                out = abbreviation.name;
                return true;
            }
        // S_ is entry 0, so the base-36 number in the longer form is one less than the index: S0_
        // is 1, SA_ is 11, S10_ is 37.
        std::size_t index = 0;
        if (!Take('_')) {
            while (pos_ < in_.size() && in_[pos_] != '_') {
                const char c = in_[pos_++];
                std::size_t digit;
                if (c >= '0' && c <= '9') digit = static_cast<std::size_t>(c - '0');
                else if (c >= 'A' && c <= 'Z') digit = static_cast<std::size_t>(c - 'A') + 10;
                else return false;
                index = index * 36 + digit;
                // Checked at each digit so that index cannot overflow; the exact bound is tested
                // after the loop.
                if (index > seen_.size()) return false;
            }
            if (!Take('_')) return false;
            ++index;
        }
        if (index >= seen_.size()) return false;
        out = seen_[index];
        return true;
    }

    // Appends to the name already in `out`: "IiLj8EE" after Box gives "Box<int, 8u>".
    bool TemplateArguments(std::string& out)
    {
        if (!Take('I')) return false;
        out += '<';
        for (bool first = true; !Take('E'); first = false) {
            if (pos_ >= in_.size()) return false;
            if (!first) out += ", ";
            std::string argument;
            if (Take('L')) {
                if (!Literal(argument)) return false;
            } else if (!Type(argument)) {
                return false;
            }
            out += argument;
        }
        // Keeps two closing brackets apart, as in "Box<Box<int> >".
        if (out.back() == '>') out += ' ';
        out += '>';
        return true;
    }

    // Reads what follows the L: a type code, an optional n for minus, digits and E. "in5E" gives
    // "-5" and "b1E" gives "true". The digits stay text, so a large value cannot overflow.
    bool Literal(std::string& out)
    {
        if (pos_ >= in_.size()) return false;
        const char type = in_[pos_++];
        const bool negative = Take('n');
        std::size_t digits = pos_;
        while (PeekDigit()) ++pos_;
        if (digits == pos_) return false;
        const std::string_view value = in_.substr(digits, pos_ - digits);
        if (!Take('E')) return false;
        if (type == 'b' && !negative && (value == "0" || value == "1")) {
            out = value == "1" ? "true" : "false";
            return true;
        }
        const char* suffix = type == 'i' ? "" : type == 'j' ? "u" : type == 'l' ? "l" : type == 'm' ? "ul" : nullptr;
        if (!suffix) return false;
        out = (negative ? "-" : "") + std::string(value) + suffix;
        return true;
    }

    bool Nested(std::string& out)
    {
        if (!Take('N')) return false;
        while (Take('r') || Take('V') || Take('K')) {
        }
        std::string prefix;
        while (!Take('E')) {
            if (pos_ >= in_.size()) return false;
            if (PeekDigit()) {
                std::string name;
                if (!SourceName(name)) return false;
                prefix = prefix.empty() ? name : prefix + "::" + name;
                // Each prefix is recorded as it grows: "N2ns3BoxIiEE" records ns, ns::Box and
                // ns::Box<int>, which S_, S0_ and S1_ then refer to.
                seen_.push_back(prefix);
            } else if (Peek('S') && prefix.empty()) {
                if (!Substitution(prefix)) return false;
            } else if (Peek('I') && !prefix.empty()) {
                if (!TemplateArguments(prefix)) return false;
                seen_.push_back(prefix);
            } else {
                return false;
            }
        }
        if (prefix.empty()) return false;
        out = prefix;
        return true;
    }

    bool Type(std::string& out)
    {
        // Bounds the recursion, so a long run of P cannot exhaust the stack, and guarantees
        // TypeBody a character to look at.
        if (++depth_ > kMaxDepth || pos_ >= in_.size()) return false;
        const bool ok = TypeBody(out);
        --depth_;
        return ok;
    }

    bool TypeBody(std::string& out)
    {
        // Built-in types are not recorded, because the ABI gives them no back reference number.
        if (const char* builtin = Builtin(in_[pos_])) {
            ++pos_;
            out = builtin;
            return true;
        }
        static constexpr struct { char code; const char* suffix; } kCompounds[] = {
            {'P', "*"}, {'R', "&"}, {'O', "&&"}, {'K', " const"}};
        for (const auto& compound : kCompounds)
            if (Take(compound.code)) {
                // The inner type is recorded before the outer one: "PKc" records "char const",
                // then "char const*".
                if (!Type(out)) return false;
                out += compound.suffix;
                seen_.push_back(out);
                return true;
            }
        if (Peek('N')) {
            // Nested has already recorded the full name; a second entry here would shift the later
            // back references.
            return Nested(out);
        }
        if (Peek('S')) {
            if (!Substitution(out)) return false;
        } else if (PeekDigit()) {
            if (!SourceName(out)) return false;
            seen_.push_back(out);
        } else {
            return false;
        }
        // The template and its instance are separate entries: "3BoxIiE" records Box, then
        // Box<int>.
        if (Peek('I')) {
            if (!TemplateArguments(out)) return false;
            seen_.push_back(out);
        }
        return true;
    }

    static constexpr int kMaxDepth = 64;
    std::string_view in_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::vector<std::string> seen_;
};

} // namespace

AnsiString DemangledTypeName(std::string_view mangled)
{
    std::string name;
    if (!TypeNameReader(mangled).Read(name)) return AnsiString(mangled);
    return name;
}

AnsiString ClassNameOf(const std::type_info& type)
{
    // The view points into a temporary that lives until this statement ends, long enough to build
    // the result.
    return AnsiString(WithoutQualifiers(DemangledTypeName(type.name())));
}
