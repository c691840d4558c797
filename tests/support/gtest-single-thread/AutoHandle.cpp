/*
 * Closes the held handle once, on replacement or destruction, with INVALID_HANDLE_VALUE standing
 * for nothing held; a null handle is not closed either.
 */
#include <gtest/gtest.h>
#include <windows.h>

namespace testing::internal {

AutoHandle::AutoHandle() : handle_(INVALID_HANDLE_VALUE) {}

AutoHandle::AutoHandle(Handle handle) : handle_(handle) {}

AutoHandle::~AutoHandle() { Reset(); }

void AutoHandle::Reset() { Reset(INVALID_HANDLE_VALUE); }

void AutoHandle::Reset(Handle handle)
{
    if (handle == handle_) return;
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = handle;
}

} // namespace testing::internal
