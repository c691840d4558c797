#pragma once
// Component ownership: an owner frees what it owns; an owned component freed
// first takes itself out of its owner's list.
#include <string_view>
#include <vector>
#include "AnsiString.h"
#include "Exception.h"

class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    void SetName(AnsiString name) { name_ = std::move(name); }

    // Owned components in creation order, counted from 0.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    // The owned component of that name, or null.
    TComponent* FindComponent(std::string_view name) const;

protected:
    // Frees every owned component, last created first.
    void DestroyComponents();

private:
    void Remove(TComponent* component);

    TComponent* owner_;
    AnsiString name_;
    std::vector<TComponent*> components_;
};

// The component of that name that `owner` owns, as a T; an error where there
// is none, or where it is of another class.
template <typename T>
T& ComponentNamed(const TComponent& owner, std::string_view name)
{
    if (auto* found = dynamic_cast<T*>(owner.FindComponent(name))) return *found;
    AnsiString message = "コンポーネント ";
    message.append(name);
    message += " がありません";
    throw Exception(message);
}
