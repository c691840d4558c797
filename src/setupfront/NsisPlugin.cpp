#include "NsisPlugin.h"
#include <cstring>
#include "UniqueHandle.h"

namespace nsis {
namespace {

void FreeEntry(StackEntry* entry) noexcept { GlobalFree(entry); }
using UniqueEntry = UniqueHandle<StackEntry*, &FreeEntry>;

}  // namespace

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
