#pragma once
// Root of the errors the program raises; carries a code page 932 message.
#include <exception>
#include "AnsiString.h"

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message);
    ~Exception() override = default;

    const AnsiString& Message() const noexcept { return message_; }
    void SetMessage(AnsiString message) { message_ = std::move(message); }
    int HelpContext() const noexcept { return helpContext_; }
    // Address of the code that created the error, for the last-resort report.
    const void* Address() const noexcept { return address_; }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    Exception();

private:
    AnsiString message_;
    int helpContext_ = 0;
    const void* address_;
};
