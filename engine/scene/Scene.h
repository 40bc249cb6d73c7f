#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

class GameObject;

// A handle to a scene owned by the SceneManager. It stays a valid value after the scene is
// unloaded: `IsValid()` and `isLoaded()` then read false, the root list is empty and the name
// still reads.
class Scene {
public:
    Scene() = default;
    explicit Scene(std::int32_t handle) : sceneHandle(handle) {}

    bool IsValid() const;
    const std::string& name() const;  // "" for an invalid scene
    bool isLoaded() const;
    // The scene's place in the build list (SceneManager::SetBuildList), -1 when not in it.
    int buildIndex() const;
    std::size_t rootCount() const;
    // Root objects in load order.
    std::vector<Ref<GameObject>> GetRootGameObjects() const;
    std::int32_t handle() const { return sceneHandle; }

    bool operator==(const Scene&) const = default;

private:
    std::int32_t sceneHandle = 0;
};
