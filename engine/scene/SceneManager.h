#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/Scene.h"

enum class LoadSceneMode { Single, Additive };

// Scenes by name.
//
// - `LoadScene(name)` acts at the start of the next frame: in Single mode the objects of every
//   loaded scene except the keep-alive ones are disabled and destroyed, then the new scene's
//   content is built by the scene source, then its awake/enable steps run, then `activeSceneChanged`
//   and `sceneLoaded` are raised. With no source, or a name the source does not know, an error is
//   logged and the current scenes stay as they are.
// - The scene source builds a scene's content: it creates objects with GameObject::Create while the
//   manager holds a ConstructionScope aimed at the new scene, so their lifecycle runs only once the
//   whole scene exists. It returns false for an unknown name.
class SceneManager {
public:
    using SceneSource = std::function<bool(const std::string& name, Scene into)>;
    static void SetSceneSource(SceneSource source);
    // Names in build order; Scene::buildIndex reads a scene's place here.
    static void SetBuildList(std::vector<std::string> names);

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // An empty loaded scene, added beside the others (objects go to it after SetActiveScene).
    static Scene CreateScene(const std::string& name);
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);
    static Scene GetSceneAt(int index);
    // Loaded scenes, not counting the keep-alive scene.
    static int sceneCount();
    // Moves a root object to another loaded scene.
    static void MoveGameObjectToScene(Ref<GameObject> object, Scene scene);
    static bool HasPendingLoad();
    // The name's place in the build list, -1 when not in it.
    static int BuildIndexOf(const std::string& name);

    static inline Action<Scene, LoadSceneMode> sceneLoaded;
    static inline Action<Scene, Scene> activeSceneChanged;  // (old, new)

    // Frame-loop side.
    static void RunPendingLoads();
    static void Reset();
};
