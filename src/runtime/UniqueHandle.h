#pragma once
// One owner for a handle of any kind: given the handle type and the function
// that gives it back, it closes what it holds exactly once, on every way out.
// Move-only, so each handle has exactly one owner.
#include <utility>

template <class Handle>
constexpr bool IsNullHandle(Handle handle) noexcept
{
    return handle == Handle{};
}

// `Close` is called only for a handle that `IsEmpty` does not reject.
template <class Handle, auto Close, auto IsEmpty = &IsNullHandle<Handle>>
class UniqueHandle {
public:
    constexpr UniqueHandle() noexcept = default;
    constexpr explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return !IsEmpty(handle_); }
    // Gives the handle up without closing it.
    [[nodiscard]] Handle Release() noexcept { return std::exchange(handle_, Handle{}); }
    // Closes the handle held, if any, and takes `handle`.
    void Reset(Handle handle = Handle{}) noexcept
    {
        Handle old = std::exchange(handle_, handle);
        if (!IsEmpty(old)) Close(old);
    }
    // For a function that writes a new handle through a pointer: closes the
    // one held first.
    Handle* Receive() noexcept
    {
        Reset();
        return &handle_;
    }

private:
    Handle handle_{};
};
