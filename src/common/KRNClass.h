#pragma once
// Class references: a value that designates a class and compares by identity.
#include <string_view>
#include <typeinfo>
#include "AnsiString.h"
#include "TypeName.h"

class TClass {
public:
    // Designates no class; equal only to another empty reference.
    constexpr TClass() noexcept = default;
    constexpr TClass(const std::type_info& type) noexcept : type_(&type) {}

    template <class T>
    static constexpr TClass Of() noexcept { return TClass(typeid(T)); }
    // The exact (most derived) class of a polymorphic object.
    template <class T>
    static TClass OfObject(const T& object) noexcept { return TClass(typeid(object)); }

    constexpr bool IsEmpty() const noexcept { return type_ == nullptr; }
    // Unqualified name; empty for an empty reference.
    AnsiString Name() const;

    friend bool operator==(TClass a, TClass b) noexcept
    {
        if (a.type_ == nullptr || b.type_ == nullptr) return a.type_ == b.type_;
        return *a.type_ == *b.type_;
    }

private:
    const std::type_info* type_ = nullptr;
};
