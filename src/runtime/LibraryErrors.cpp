// The standard library's error helpers, as this program raises them.
//
// libstdc++ keeps all of these helpers in one object, and its versions build
// std::logic_error and friends, which carry a copy-on-write string: linking
// any one of them brings a second string implementation and std::random_device
// along, some 80 KB. Here the errors that carry a text become Exception with
// the library's text; the others stay the library's own classes.
//
// WARNING: these definitions replace the ones in libstdc++'s functexcept.o,
// which the linker then never pulls in; this file defines every function
// that object defines (GCC 12). If a newer library adds a helper there and
// some code calls it, or another library in the link defines one of these
// too, the link fails with "multiple definition": define the new helper here.
// Code that catches errors the standard library raises with a text (at(),
// substr(), reserve(), stoi() ...) must catch Exception or std::exception:
// `catch (const std::out_of_range&)` and the like never see them here.
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <typeinfo>
#include "Exception.h"

namespace {

// The library's format subset: %s, %zu, %%.
AnsiString Formatted(const char* format, std::va_list arguments)
{
    AnsiString text;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            text += *p;
        } else if (p[1] == 's') {
            text += va_arg(arguments, const char*);
            ++p;
        } else if (p[1] == 'z' && p[2] == 'u') {
            text += std::to_string(va_arg(arguments, std::size_t));
            p += 2;
        } else if (p[1] == '%') {
            text += '%';
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

} // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }

void __throw_logic_error(const char* message) { throw Exception(message); }
void __throw_domain_error(const char* message) { throw Exception(message); }
void __throw_invalid_argument(const char* message) { throw Exception(message); }
void __throw_length_error(const char* message) { throw Exception(message); }
void __throw_out_of_range(const char* message) { throw Exception(message); }
void __throw_runtime_error(const char* message) { throw Exception(message); }
void __throw_range_error(const char* message) { throw Exception(message); }
void __throw_overflow_error(const char* message) { throw Exception(message); }
void __throw_underflow_error(const char* message) { throw Exception(message); }

void __throw_out_of_range_fmt(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    AnsiString text = Formatted(format, arguments);
    va_end(arguments);
    throw Exception(std::move(text));
}

} // namespace std
