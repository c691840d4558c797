#pragma once
// The table from a window to the C++ object of this program that stands for
// it. The binding is kept in the
// program's own memory, never in the window: any program on the desktop can
// rewrite a window's user data, or send it a creation message of its own.
#include <algorithm>
#include <utility>
#include <vector>
#include <windows.h>

template <class Object>
class WindowObjectTable {
public:
    // Held around the creation of `object`'s window. Only while it is held
    // can the creation's own first message bind a window, and only once;
    // the room for the binding is made first, so binding cannot fail.
    class Creating {
    public:
        Creating(WindowObjectTable& objects, Object* object) : objects_(objects)
        {
            objects.bindings_.reserve(objects.bindings_.size() + 1);
            objects.creating_ = object;
        }
        ~Creating() { objects_.creating_ = nullptr; }
        Creating(const Creating&) = delete;
        Creating& operator=(const Creating&) = delete;

    private:
        WindowObjectTable& objects_;
    };

    // From the window procedure, on the creation's first message.
    void BindIfCreating(HWND window) noexcept
    {
        if (!creating_ || Find(window)) return;
        bindings_.push_back({window, std::exchange(creating_, nullptr)});
    }
    void Unbind(const Object* object) noexcept
    {
        std::erase_if(bindings_, [object](const auto& binding) { return binding.second == object; });
    }
    Object* Find(HWND window) const noexcept
    {
        for (const auto& [bound, object] : bindings_)
            if (bound == window) return object;
        return nullptr;
    }

private:
    std::vector<std::pair<HWND, Object*>> bindings_;
    Object* creating_ = nullptr;
};
