#pragma once
// NSIS's plug-in calling convention, declared here because Debian's nsis
// ships its plug-in DLLs but no header for writing one. What is declared is
// what NSIS documents for a plug-in function ("Plug-in DLLs", NSIS Users
// Manual, and the exdll example's description): an exported
//   extern "C" void __cdecl Name(HWND parent, int stringSize,
//                                wchar_t* variables, stack_t** stackTop,
//                                extra_parameters* extra)
// for a Unicode installer. Strings pass on NSIS's own stack, a singly
// linked list of GlobalAlloc'd entries, each holding a text of stringSize
// characters (NSIS_MAX_STRLEN, with its terminating null). The variables
// are left alone; of the extra parameters only RegisterPluginCallback is
// used (below).
#include <windows.h>
#include <optional>
#include <string>
#include <string_view>

namespace nsis {

// One entry of NSIS's stack: its text is stringSize characters long, though
// declared with one.
struct StackEntry {
    StackEntry* next;
    wchar_t text[1];
};

// NSIS's messages to a plug-in that registered a call-back (NSPIM_UNLOAD is
// the last one it gets, just before NSIS frees it as the installer ends).
enum class PluginMessage : int { Unload = 0, GuiUnload = 1 };
using PluginCallback = UINT_PTR(__cdecl*)(PluginMessage message);

// The extra parameters as NSIS 3 passes them (NSIS's plug-in API,
// api.h's extra_parameters). NSISCALL is __stdcall.
struct ExecFlags;  // not read here
struct ExtraParameters {
    ExecFlags* execFlags;
    int(__stdcall* executeCodeSegment)(int position, HWND progress);
    void(__stdcall* validateFilename)(wchar_t* path);
    // 0 when registered, 1 when it was already, below 0 on failure.
    int(__stdcall* registerPluginCallback)(HMODULE plugin, PluginCallback callback);
};

// NSIS frees a plug-in DLL after each call unless it registered a
// call-back; a registered one stays loaded until the installer ends, and
// NSIS frees it before it deletes its temporary folder. Each load of this
// DLL costs the front more than all its work (msi.dll and what it imports
// come with it), so every entry point calls this first. `extra` may be null
// (a caller other than NSIS): the DLL is then freed as the caller decides.
void StayLoaded(ExtraParameters* extra) noexcept;

#define NSIS_PLUGIN_FUNCTION(name)                                                                     \
    extern "C" void __cdecl name([[maybe_unused]] HWND parent, int stringSize,                       \
                                 [[maybe_unused]] wchar_t* variables, nsis::StackEntry** stackTop,    \
                                 nsis::ExtraParameters* extra) noexcept

// The stack as a plug-in function was given it. Push and Pop allocate and
// free the entries as NSIS does (GlobalAlloc and GlobalFree), since NSIS
// frees what a plug-in pushes and a plug-in frees what it pops.
class Stack {
public:
    Stack(StackEntry** top, int stringSize) noexcept : top_(top), stringSize_(stringSize) {}

    // The top text; none when the stack is empty.
    std::optional<std::wstring> Pop();
    // False when there is no memory for it, or the text does not fit NSIS's
    // strings (it is not cut short without a word).
    bool Push(std::wstring_view text) noexcept;
    // Texts longer than this do not fit.
    size_t Longest() const noexcept { return stringSize_ > 0 ? static_cast<size_t>(stringSize_) - 1 : 0; }

private:
    StackEntry** top_;
    int stringSize_;
};

}  // namespace nsis
