#pragma once
// Component ownership: an owner frees what it owns; an owned component freed
// first takes itself out of its owner's list.
#include <vector>
#include "AnsiString.h"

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

protected:
    // Frees every owned component, last created first.
    void DestroyComponents();

private:
    void Remove(TComponent* component);

    TComponent* owner_;
    AnsiString name_;
    std::vector<TComponent*> components_;
};
