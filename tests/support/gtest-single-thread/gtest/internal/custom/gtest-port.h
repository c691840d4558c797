#pragma once
// Platform hook of the driver's single-threaded GoogleTest build (see
// tests/e2e/CMakeLists.txt). GoogleTest declares its Windows handle holder only
// in threaded builds, yet its death-test code for MinGW uses it either way.
#if defined(_WIN32) && defined(GTEST_IS_THREADSAFE) && !GTEST_IS_THREADSAFE

namespace testing::internal {

// Owns one Windows handle (no <windows.h> here: its macros clash with GoogleTest's headers).
class AutoHandle {
public:
    using Handle = void*;
    AutoHandle();
    explicit AutoHandle(Handle handle);
    ~AutoHandle();
    AutoHandle(const AutoHandle&) = delete;
    AutoHandle& operator=(const AutoHandle&) = delete;

    Handle Get() const { return handle_; }
    void Reset();
    void Reset(Handle handle);

private:
    Handle handle_;
};

} // namespace testing::internal

#endif
