#pragma once
// The maker's exception family, the provider of its default messages and
// the global provider its constructors read.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include "AnsiString.h"
#include "Exception.h"
#include "KRNClass.h"
#include "KRNMsg.h"

// Message-box style of an error: MB_ICONHAND (stop sign) with the OK button alone.
inline constexpr std::int32_t kKErrorStyle = 16;

class EKException;

// A class reference of the family: designates one class, compares by
// identity and creates an instance of exactly that class with either
// argument list.
class EKExceptionClass {
public:
    template <class T>
    static EKExceptionClass Of() noexcept;

    std::unique_ptr<EKException> Create(AnsiString iMessage, std::int32_t iCode) const
    {
        return info_->createWithMessage(std::move(iMessage), iCode);
    }
    std::unique_ptr<EKException> Create() const { return info_->create(); }
    const char* Name() const noexcept { return info_->name(); }
    TClass Type() const noexcept { return TClass(*info_->type); }
    operator TClass() const noexcept { return Type(); }

    friend bool operator==(EKExceptionClass a, EKExceptionClass b) noexcept
    {
        return a.Type() == b.Type();
    }

private:
    struct Info {
        const std::type_info* type;
        const char* (*name)() noexcept;
        std::unique_ptr<EKException> (*createWithMessage)(AnsiString, std::int32_t);
        std::unique_ptr<EKException> (*create)();
    };

    template <class T>
    static const char* NameOf() noexcept
    {
        static const AnsiString name = ClassNameOf(typeid(T));
        return name.c_str();
    }

    // One per class; instantiated only where T is complete.
    template <class T>
    static inline const Info kInfo{
        &typeid(T),
        &NameOf<T>,
        [](AnsiString message, std::int32_t code) -> std::unique_ptr<EKException> {
            return std::make_unique<T>(std::move(message), code);
        },
        []() -> std::unique_ptr<EKException> { return std::make_unique<T>(); },
    };

    explicit EKExceptionClass(const Info& info) noexcept : info_(&info) {}

    const Info* info_;
};

// Root of the family. Carries a code and a message-box style; created
// without a message it takes the default message of its exact class.
class EKException : public Exception {
public:
    // A message that plain trim leaves empty is replaced by the default one;
    // any other is kept as given. Style becomes kKErrorStyle.
    EKException(AnsiString iMessage, std::int32_t iCode);
    // Default message; Code and Style 0.
    EKException();

    std::int32_t Code() const noexcept { return code_; }
    std::int32_t Style() const noexcept { return style_; }

    virtual EKExceptionClass ClassType() const noexcept;
    const char* ClassName() const noexcept override;

protected:
    // A base's constructor runs before the object is of its exact class,
    // so each descendant passes its own class reference down.
    EKException(EKExceptionClass iExact, AnsiString iMessage, std::int32_t iCode);
    explicit EKException(EKExceptionClass iExact);

private:
    std::int32_t code_ = 0;
    std::int32_t style_ = 0;
};

template <class T>
EKExceptionClass EKExceptionClass::Of() noexcept
{
    static_assert(std::is_base_of_v<EKException, T>, "a class of the EKException family");
    return EKExceptionClass(kInfo<T>);
}

// Every descendant of EKException derives through this template, which
// makes Self its exact class for default messages, ClassType and
// ClassName. A descendant then needs no code of its own:
//   class EKMine : public EKExceptionOf<EKMine, EKBase> {
//   public:
//       using EKExceptionOf::EKExceptionOf;
//   };
template <class Self, class Base>
class EKExceptionOf : public Base {
public:
    EKExceptionOf(AnsiString iMessage, std::int32_t iCode)
        : Base(EKExceptionClass::Of<Self>(), std::move(iMessage), iCode)
    {
    }
    EKExceptionOf() : Base(EKExceptionClass::Of<Self>()) {}

    EKExceptionClass ClassType() const noexcept override { return EKExceptionClass::Of<Self>(); }
    const char* ClassName() const noexcept override { return EKExceptionClass::Of<Self>().Name(); }

protected:
    EKExceptionOf(EKExceptionClass iExact, AnsiString iMessage, std::int32_t iCode)
        : Base(iExact, std::move(iMessage), iCode)
    {
    }
    explicit EKExceptionOf(EKExceptionClass iExact) : Base(iExact) {}
};

class EKPermissionError : public EKExceptionOf<EKPermissionError, EKException> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKRecordInsertNotAllowed : public EKExceptionOf<EKRecordInsertNotAllowed, EKPermissionError> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKRecordEditNotAllowed : public EKExceptionOf<EKRecordEditNotAllowed, EKPermissionError> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKRecordDeleteNotAllowed : public EKExceptionOf<EKRecordDeleteNotAllowed, EKPermissionError> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKIncompleteCode : public EKExceptionOf<EKIncompleteCode, EKException> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKThisConstructorIsDisabled : public EKExceptionOf<EKThisConstructorIsDisabled, EKIncompleteCode> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKInternalError : public EKExceptionOf<EKInternalError, EKException> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKRuntimeError : public EKExceptionOf<EKRuntimeError, EKException> {
public:
    using EKExceptionOf::EKExceptionOf;
};

class EKFormNotPermitted : public EKExceptionOf<EKFormNotPermitted, EKRuntimeError> {
public:
    using EKExceptionOf::EKExceptionOf;
};

// Holds the family's default messages; only the class form is its own.
class TKMessageProvider_KRNException : public TKMessageProvider {
public:
    using TKMessageProvider::Message;
    // The exact class decides; a descendant never gets its ancestor's text.
    // Only EKIncompleteCode looks at the sub-ID; placeholders stay unfilled.
    AnsiString Message(TClass iClass, const TKMsgParams& iMsgParams, std::int32_t iSubID) override;

    // The table behind the class form, for when no provider object exists.
    static AnsiString DefaultMessage(TClass iClass, std::int32_t iSubID);
};

// The provider the family's constructors ask for default messages. Holds a
// TKMessageProvider_KRNException from KRNException_Initialize to
// KRNException_Finalize.
extern std::unique_ptr<TKMessageProvider> gExceptionMsgProvider;

// Unit start-up: creates the provider unless one is already there.
void KRNException_Initialize();
// Unit exit: empties gExceptionMsgProvider, then destroys what it held.
void KRNException_Finalize() noexcept;
