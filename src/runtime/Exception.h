#pragma once
// Root of the errors the program raises; carries a code page 932 message
// and a help context (0 unless set), the fields every descendant's own
// fields follow.
#include <exception>
#include "AnsiString.h"

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message);
    // Out of line: the class's vtable, type information and destructor are
    // then made once, here, not in every source that raises or catches one.
    ~Exception() override;

    const AnsiString& Message() const noexcept { return message_; }
    // Nothing in this program reads it; a host with a help file may.
    int HelpContext() const noexcept { return helpContext_; }
    void SetHelpContext(int context) noexcept { helpContext_ = context; }
    // Address of the code that created the error, for the last-resort report.
    const void* Address() const noexcept { return address_; }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    Exception();
    // An error raised elsewhere, by the processor: the address is the fault's.
    Exception(AnsiString message, const void* address) : message_(std::move(message)), address_(address) {}

private:
    AnsiString message_;
    int helpContext_ = 0;
    const void* address_;
};
