#pragma once
// Which object of this program owns a window. The binding is kept in the
// program's own memory, never in the window: any program on the desktop can
// rewrite a window's user data, or send it a creation message of its own.
#include <algorithm>
#include <utility>
#include <vector>
#include <windows.h>

template <class Owner>
class WindowOwners {
public:
    // Held around the creation of `owner`'s window. Only while it is held
    // can the creation's own first message bind a window, and only once;
    // the room for the binding is made first, so binding cannot fail.
    class Creating {
    public:
        Creating(WindowOwners& owners, Owner* owner) : owners_(owners)
        {
            owners.bindings_.reserve(owners.bindings_.size() + 1);
            owners.creating_ = owner;
        }
        ~Creating() { owners_.creating_ = nullptr; }
        Creating(const Creating&) = delete;
        Creating& operator=(const Creating&) = delete;

    private:
        WindowOwners& owners_;
    };

    // From the window procedure, on the creation's first message.
    void BindIfCreating(HWND window) noexcept
    {
        if (!creating_ || Find(window)) return;
        bindings_.push_back({window, std::exchange(creating_, nullptr)});
    }
    void Unbind(const Owner* owner) noexcept
    {
        std::erase_if(bindings_, [owner](const auto& binding) { return binding.second == owner; });
    }
    Owner* Find(HWND window) const noexcept
    {
        for (const auto& [bound, owner] : bindings_)
            if (bound == window) return owner;
        return nullptr;
    }

private:
    std::vector<std::pair<HWND, Owner*>> bindings_;
    Owner* creating_ = nullptr;
};
