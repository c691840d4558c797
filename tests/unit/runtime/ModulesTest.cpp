// The DLL search limited to System32, and what is left of it on a system
// that lacks SetDefaultDllDirectories.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "Modules.h"

namespace {

std::wstring SystemFolderFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, n) + L"\\" + name;
}

TEST(DllSearchTest, IsLimitedWhereKernel32HasTheFunction)
{
    EXPECT_TRUE(RestrictDllSearchToSystem32(GetModuleHandleW(L"kernel32.dll")));
}

// Windows 7 without KB2533623: the function is not found (here: looked up in
// a module that does not export it). Nothing is limited and nothing fails;
// the DLLs the program loads itself still come from System32 by full path.
TEST(DllSearchTest, WithoutTheFunctionNothingIsLimitedAndOwnLoadsStillComeFromSystem32)
{
    EXPECT_FALSE(RestrictDllSearchToSystem32(GetModuleHandleW(nullptr)));
    EXPECT_FALSE(RestrictDllSearchToSystem32(nullptr));
    HMODULE version = LoadSystemLibrary(L"version.dll");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(_wcsicmp(ModuleFileName(version).c_str(), SystemFolderFile(L"version.dll").c_str()), 0)
        << "loaded from elsewhere";
}

} // namespace
