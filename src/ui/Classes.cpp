/*
 * Keeps the link between owner and owned in step from both ends: construction appends to the
 * owner's list, and destruction frees the children before leaving that list.
 */
#include "Classes.h"
#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // With the owner cleared, the child's destructor skips Remove and leaves the list being
        // emptied here alone.
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (TComponent* component : components_)
        if (component->Name() == name) return component;
    return nullptr;
}

void TComponent::Remove(TComponent* component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
}
