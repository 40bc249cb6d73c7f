/*
 * Hands new game objects to the owner table and decides when their first steps run. Outside a
 * construction scope a new behaviour is activated at once. Inside one, objects and components are
 * marked pending and listed, and the outermost EndConstruction activates them. BeginConstruction
 * and EndConstruction must pair up, as depth and scene stack move together.
 */
#include "engine/scene/internal/SceneInternals.h"

#include <memory>
#include <unordered_set>

#include "engine/scene/internal/SceneState.h"

// Creation: ownership of new game objects, their first steps, and construction scopes that hold
// those steps back until a whole tree is built.

using namespace SceneState;

void SceneInternals::Own(std::unique_ptr<GameObject> object) {
    // Read before the move below empties object.
    const std::uint32_t index = object->slotIndex;
    if (owners.size() <= index) owners.resize(index + 1);
    owners[index] = std::move(object);
}

void SceneInternals::OnObjectCreated(GameObject& g) {
    if (constructionDepth > 0) {
        g.lifecyclePending = true;
        pendingObjects.emplace_back(&g);
    }
}

void SceneInternals::OnComponentAdded(Component& c) {
    if (constructionDepth > 0) {
        c.lifecyclePending = true;
        pendingComponents.emplace_back(&c);
        return;
    }
    if (auto* b = AsBehaviour(&c)) Activate(*b);
}

void SceneInternals::BeginConstruction(std::int32_t sceneHandle) {
    ++constructionDepth;
    constructionScenes.push_back(sceneHandle);
}

bool SceneInternals::Constructing() {
    return constructionDepth > 0;
}

void SceneInternals::EndConstruction() {
    if (constructionDepth == 0) return;
    constructionScenes.pop_back();
    if (--constructionDepth > 0) return;
    // Taken out of the shared lists first: a step run below may open a scope of its own, which
    // then fills and drains fresh lists.
    std::vector<Ref<GameObject>> objects = std::move(pendingObjects);
    std::vector<Ref<Component>> components = std::move(pendingComponents);
    pendingObjects.clear();
    pendingComponents.clear();
    std::unordered_set<const GameObject*> pending;
    // Every pending mark is cleared before the first step runs, as Activate returns at once for a
    // marked behaviour.
    for (const auto& ref : objects) {
        if (GameObject* g = ref.Get()) {
            g->lifecyclePending = false;
            pending.insert(g);
        }
    }
    for (const auto& ref : components)
        if (Component* c = ref.Get()) c->lifecyclePending = false;
    // Tree order: each new subtree from its topmost new object, in creation order.
    for (const auto& ref : objects) {
        GameObject* g = ref.Get();
        if (g == nullptr || !g->activeInHierarchyFlag) continue;
        const Transform* parent = g->transformPtr->parentPtr;
        // With a new A holding a new B, B is skipped here because the walk from A reaches it.
        if (parent != nullptr && pending.count(parent->Owner()) != 0) continue;
        ActivateTree(*g);
    }
    // Components added to objects that existed before the scope.
    for (const auto& ref : components)
        if (auto* b = AsBehaviour(ref.Get())) Activate(*b);
}

std::int32_t SceneInternals::CreationSceneHandle() {
    // Scopes with handle 0 or a scene that isn't found defer to the next outer one: for {3, 0} the
    // result is 3 while scene 3 is found.
    for (auto it = constructionScenes.rbegin(); it != constructionScenes.rend(); ++it)
        if (*it != 0 && FindScene(*it) != nullptr) return *it;
    return ActiveSceneHandle();
}
