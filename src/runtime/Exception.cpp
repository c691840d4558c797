#include "Exception.h"

// noinline keeps the caller's address meaningful.
__attribute__((noinline)) Exception::Exception(AnsiString message)
    : message_(std::move(message)), address_(__builtin_return_address(0))
{
}

__attribute__((noinline)) Exception::Exception() : address_(__builtin_return_address(0)) {}

Exception::~Exception() = default;
