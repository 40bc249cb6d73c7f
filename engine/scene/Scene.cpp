/*
 * Answers questions about a scene from its handle alone. Each query looks the record up again, so
 * an unloaded scene gives a default instead of a stale pointer.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/internal/SceneInternals.h"

bool Scene::IsValid() const {
    return SceneInternals::FindScene(sceneHandle) != nullptr;
}

const std::string& Scene::name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    const SceneInternals::SceneRecord* r = SceneInternals::FindScene(sceneHandle);
    if (r != nullptr) return r->name;
    // Names of unloaded scenes are kept apart from the live records.
    const std::string* unloaded = SceneInternals::UnloadedSceneName(sceneHandle);
    return unloaded != nullptr ? *unloaded : none;
}

bool Scene::isLoaded() const {
    const SceneInternals::SceneRecord* r = SceneInternals::FindScene(sceneHandle);
    return r != nullptr && r->loaded;
}

int Scene::buildIndex() const {
    const SceneInternals::SceneRecord* r = SceneInternals::FindScene(sceneHandle);
    return r != nullptr ? SceneManager::BuildIndexOf(r->name) : -1;
}

std::size_t Scene::rootCount() const {
    const SceneInternals::SceneRecord* r = SceneInternals::FindScene(sceneHandle);
    return r != nullptr ? r->roots.size() : 0;
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
    // A separate list, so a caller may loop over it while the scene's roots change.
    std::vector<Ref<GameObject>> list;
    if (const SceneInternals::SceneRecord* r = SceneInternals::FindScene(sceneHandle))
        for (GameObject* g : r->roots) list.emplace_back(g);
    return list;
}
