/*
 * Walks the object trees of the loaded scenes depth-first; a false result from the visitor is
 * passed up through each recursive call and ends the whole walk.
 */
#include "engine/scene/Find.h"

#include "engine/scene/internal/SceneInternals.h"

namespace {
bool Visit(GameObject& g, bool includeInactive, bool (*visit)(void*, GameObject&), void* context) {
    if (!includeInactive && !g.activeInHierarchy()) return true;
    if (!visit(context, g)) return false;
    for (Transform* child : SceneInternals::ChildrenOf(*g.TransformPtr()))
        if (!Visit(*child->Owner(), includeInactive, visit, context)) return false;
    return true;
}
}  // namespace

void FindDetail::VisitAll(bool includeInactive, bool (*visit)(void*, GameObject&), void* context) {
    for (auto* scene : SceneInternals::LoadedScenes(true)) {
        // The roots are copied because visit may add or remove roots, which could invalidate
        // iterators into the live vector.
        const std::vector<GameObject*> roots = scene->roots;
        for (GameObject* root : roots)
            if (!Visit(*root, includeInactive, visit, context)) return;
    }
}
