#pragma once
// Helpers shared by the tests of the exception and message library.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "AnsiString.h"
#include "Exception.h"
#include "KRNException.h"
#include "KRNGlobalVars.h"

// Counts the live objects that hold one, copies included.
struct LiveToken {
    static inline int live = 0;
    LiveToken() noexcept { ++live; }
    LiveToken(const LiveToken&) noexcept { ++live; }
    LiveToken& operator=(const LiveToken&) = default;
    ~LiveToken() { --live; }
};

// An exception outside the family whose lifetime the tests can see.
class ETracked : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ETracked"; }

private:
    LiveToken token_;
};

// A member of the family whose lifetime the tests can see.
class EKTracked : public EKExceptionOf<EKTracked, EKException> {
public:
    using EKExceptionOf::EKExceptionOf;

private:
    LiveToken token_;
};

// Counts how often one heap block is given back (the test program
// replaces the global operator new and delete to see it).
namespace FreeWatch {
void Watch(const void* block);
int FreeCount();
} // namespace FreeWatch

// What a TTestPresenter received, kept outside it so that it survives it.
struct PresenterLog {
    struct Presented {
        std::int32_t style;
        AnsiString text;
        std::int32_t value;
        std::uint8_t option;
        std::int32_t extra;
        const Exception* exception;
        AnsiString className;
        AnsiString message;
        std::int32_t code; // of the family only; 0 otherwise
    };
    enum class Fault { None, InPresent, InGetDefaultText };

    std::vector<Presented> presented;
    std::int32_t answer = 0;
    Fault fault = Fault::None;
    // Whether gMPObject was already empty when the presenter was destroyed.
    bool destroyed = false;
    bool emptiedFirst = false;
};

inline constexpr const char* kPresenterDefaultText = "既定の表示";
inline constexpr const char* kPresenterFaultText = "表示できません";

// Records every setting and object it gets and watches the object's heap
// block (FreeWatch); can fail on demand with an EKInternalError carrying
// kPresenterFaultText.
class TTestPresenter : public TKMessagePresenter {
public:
    explicit TTestPresenter(PresenterLog& log) : log_(log) {}
    ~TTestPresenter() override;

    AnsiString GetDefaultText() override;
    std::int32_t Present(const Exception& iException) override;

private:
    PresenterLog& log_;
};

// Starts the library's units before each test and ends them after, in the
// program's order.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Stores a TTestPresenter in gMPObject that writes to log.
    void StorePresenter();

    PresenterLog log;
};

// The text of the error KExceptionMsg raises without a presenter.
inline constexpr const char* kNoPresenterText =
    "KExceptionMsg 関数の動作に必要な gMPObject のインスタンスが初期化されていません";
