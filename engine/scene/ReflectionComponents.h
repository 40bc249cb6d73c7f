/*
 * Fills two type-erased callables for a class: one adds it to a GameObject, the other casts a
 * Component to it, giving null for other classes.
 */
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <type_traits>

// How the registry creates and finds components of a registered class.
template <class T>
constexpr bool IsComponentType = std::is_base_of_v<Component, T>;

template <class T>
void DescribeComponent(std::function<Component*(GameObject&)>& add, std::function<void*(Component&)>& from) {
    // Otherwise `add` stays as the caller passed it.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        add = [](GameObject& owner) -> Component* { return owner.AddComponent<T>().Get(); };
    }
    from = [](Component& component) -> void* { return dynamic_cast<T*>(&component); };
}
