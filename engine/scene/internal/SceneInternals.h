#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SiblingSlots.h"
#include "engine/scene/Transform.h"

// The engine's side of objects and scenes: lifecycle dispatch, the frame-step lists, deferred
// destruction and the scene records (handles are HandleTable's). For engine/ alone.
struct SceneInternals {
    // One loaded (or once loaded) scene.
    struct SceneRecord {
        std::int32_t handle = 0;
        std::string name;
        bool loaded = false;
        std::vector<GameObject*> roots;  // in load order; null holes until FindScene compacts them
        SiblingSlots::Holes rootHoles;
    };
    static constexpr std::int32_t KeepAliveScene = 1;  // the "DontDestroyOnLoad" scene

    // Scenes.
    // The record with its roots compacted, or null.
    static SceneRecord* FindScene(std::int32_t handle);
    static SceneRecord& CreateSceneRecord(const std::string& name);
    static std::vector<SceneRecord*> LoadedScenes(bool includeKeepAlive);
    static std::int32_t ActiveSceneHandle();
    static void SetActiveSceneHandle(std::int32_t handle);
    // The scene new root objects go to: the innermost ConstructionScope's, else the active one.
    static std::int32_t CreationSceneHandle();
    static void RemoveRoot(GameObject& object);
    static void AddRoot(GameObject& object, std::int32_t sceneHandle, int index = -1);
    static void SetSceneOfTree(GameObject& object, std::int32_t sceneHandle);
    static void ForgetScene(std::int32_t handle);
    static const std::string* UnloadedSceneName(std::int32_t handle);
    static void ResetScenes();

    // Lifecycle.
    static void OnObjectCreated(GameObject& object);
    static void OnComponentAdded(Component& component);
    // Runs awake/enable for everything now active in the hierarchy below (and with) object.
    static void ActivateTree(GameObject& object);
    // Runs disable for everything below (and with) object that is no longer active.
    static void DeactivateTree(GameObject& object);
    // Recomputes activeInHierarchy below a changed object and runs the steps it implies.
    static void RefreshActive(GameObject& object);
    static void SetBehaviourEnabled(Behaviour& behaviour, bool enabled);
    static void DestroyNow(Object& object);
    static void QueueDestroy(Object& object, float delaySeconds);

    // Construction scopes.
    static void BeginConstruction(std::int32_t sceneHandle);
    static void EndConstruction();
    static bool Constructing();

    // Frame phases.
    static void RunStartPhase();
    static void RunFixedStep();
    static void RunUpdate();
    static void RunLateUpdate();
    static void RunDeferredDestroys();
    static void ReleaseDestroyed();
    // Destroys every object of every scene (engine reset).
    static void DestroyEverything();
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();
    static std::size_t RunningBehaviourCount();

    // Single steps.
    static void AwakeIfNeeded(Behaviour& b);
    static void Enable(Behaviour& b);
    static void Disable(Behaviour& b);
    static void Activate(Behaviour& b);
    // True when Activate(b) is sure to do nothing (pending, dying, or awake and running or disabled).
    static bool ActivationSettled(const Behaviour& b);
    // Stops the behaviour's routines and runs its destroy step, once, if it ever woke.
    static void RunDestroyStep(Behaviour& b);
    static void DestroyGameObject(GameObject& g);
    static void DestroyComponent(Component& c);
    static void ReplaceTransform(GameObject& g, std::unique_ptr<Component> replacement);
    static void Own(std::unique_ptr<GameObject> object);

    // Direct field access for the scene code.
    static Transform*& ParentOf(Transform& t) { return t.parentPtr; }
    // Compacted first: removals leave holes (see SiblingSlots.h).
    static std::vector<Transform*>& ChildrenOf(Transform& t) {
        t.CompactChildren();
        return t.children;
    }
    static void AppendChild(Transform& parent, Transform& child) { parent.AppendChild(child); }
    static std::int32_t& SiblingSlotOf(Transform& t) { return t.siblingSlot; }
    static GameObject*& OwnerOf(Component& c) { return c.owner; }
    // The component as a Behaviour, or null (a flag test, no cast through the type information).
    static Behaviour* AsBehaviour(Component* c) {
        return c != nullptr && c->hasLifecycle ? static_cast<Behaviour*>(c) : nullptr;
    }
    static bool& ActiveFlagOf(GameObject& g) { return g.activeInHierarchyFlag; }
    static std::int32_t& SceneHandleOf(GameObject& g) { return g.sceneHandle; }
    static std::vector<std::unique_ptr<Component>>& ComponentsOf(GameObject& g) { return g.components; }
    static void MarkTransformDirty(Transform& t) { t.MarkDirty(); }
};
