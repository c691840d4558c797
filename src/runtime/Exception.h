#pragma once
// Root of the errors the program raises; carries a code page 932 message.
#include <exception>
#include "AnsiString.h"

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message);
    ~Exception() override = default;

    const AnsiString& Message() const noexcept { return message_; }
    // Address of the code that created the error, for the last-resort report.
    const void* Address() const noexcept { return address_; }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    Exception();

private:
    AnsiString message_;
    const void* address_;
};
