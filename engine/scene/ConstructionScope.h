#pragma once
#include "engine/scene/Scene.h"

// Defers the lifecycle of everything created while it is open.
//
// Objects and components created inside the scope (GameObject::Create, AddComponent, also onto
// objects that existed before) get no awake or enable step until the outermost scope ends; then
// each new subtree runs awake/enable in tree order (parents first, children in order), followed by
// components added to older objects, in the order added. This lets a loader create a whole tree,
// set every field and link references first. Scopes nest. Root objects created inside go to
// `into` when it is a loaded scene, else to the active scene.
class ConstructionScope {
public:
    explicit ConstructionScope(Scene into = Scene());
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

    static bool IsOpen();
};
