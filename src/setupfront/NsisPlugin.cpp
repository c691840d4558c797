#include "NsisPlugin.h"
#include <cstring>
#include "UniqueHandle.h"

namespace nsis {
namespace {

void FreeEntry(StackEntry* entry) noexcept { GlobalFree(entry); }
using UniqueEntry = UniqueHandle<StackEntry*, &FreeEntry>;

// Nothing is held between calls, so nothing to let go of at any message.
UINT_PTR __cdecl OnPluginMessage(PluginMessage) { return 0; }

}  // namespace

void StayLoaded(ExtraParameters* extra) noexcept
{
    if (extra == nullptr || extra->registerPluginCallback == nullptr) return;
    // This DLL's own module, whatever name or path it was loaded by.
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&StayLoaded), &self))
        return;
    // Already registered (1) or refused (below 0): NSIS frees the DLL after
    // this call as before, which costs time only.
    extra->registerPluginCallback(self, &OnPluginMessage);
}

std::optional<std::wstring> Stack::Pop()
{
    if (top_ == nullptr || *top_ == nullptr) return std::nullopt;
    UniqueEntry entry(*top_);
    *top_ = entry.Get()->next;
    return std::wstring(entry.Get()->text, wcsnlen(entry.Get()->text, Longest()));
}

bool Stack::Push(std::wstring_view text) noexcept
{
    if (top_ == nullptr || text.size() > Longest()) return false;
    auto* entry = static_cast<StackEntry*>(
        GlobalAlloc(GPTR, sizeof(StackEntry) + static_cast<size_t>(stringSize_) * sizeof(wchar_t)));
    if (entry == nullptr) return false;
    std::memcpy(entry->text, text.data(), text.size() * sizeof(wchar_t));
    entry->text[text.size()] = L'\0';
    entry->next = *top_;
    *top_ = entry;
    return true;
}

}  // namespace nsis
