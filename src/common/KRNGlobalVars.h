#pragma once
// Process-wide objects shared by the maker's units.
#include <cstdint>
#include <memory>
#include "AnsiString.h"
#include "Exception.h"

// What the library needs of a message presenter: KExceptionMsg writes the
// five settings, then asks the presenter to present the exception. How it
// presents, and what its answer and the settings mean, is the host's.
class TKMessagePresenter {
public:
    TKMessagePresenter() = default;
    TKMessagePresenter(const TKMessagePresenter&) = delete;
    TKMessagePresenter& operator=(const TKMessagePresenter&) = delete;
    virtual ~TKMessagePresenter() = default;

    std::int32_t Style() const noexcept { return style_; }
    const AnsiString& Text() const noexcept { return text_; }
    std::int32_t Value() const noexcept { return value_; }
    std::uint8_t Option() const noexcept { return option_; }
    std::int32_t Extra() const noexcept { return extra_; }

    void SetStyle(std::int32_t style) noexcept { style_ = style; }
    void SetText(AnsiString text) noexcept { text_ = std::move(text); }
    void SetValue(std::int32_t value) noexcept { value_ = value; }
    void SetOption(std::uint8_t option) noexcept { option_ = option; }
    void SetExtra(std::int32_t extra) noexcept { extra_ = extra; }

    // The presenter's own text for an exception shown without one.
    virtual AnsiString GetDefaultText() = 0;
    // Presents iException with the settings just written; the answer is
    // what KExceptionMsg returns.
    virtual std::int32_t Present(const Exception& iException) = 0;

private:
    std::int32_t style_ = 0;
    AnsiString text_;
    std::int32_t value_ = 0;
    std::uint8_t option_ = 0;
    std::int32_t extra_ = 0;
};

// The presenter KExceptionMsg hands exceptions to. Empty until a host
// program stores one; what it holds at exit belongs to this unit and is
// destroyed by KRNGlobalVars_Finalize.
extern std::unique_ptr<TKMessagePresenter> gMPObject;

// Unit start-up. gMPObject starts empty by itself.
void KRNGlobalVars_Initialize();
// Unit exit: empties gMPObject, then destroys what it held.
void KRNGlobalVars_Finalize() noexcept;
