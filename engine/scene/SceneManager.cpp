/*
 * Holds the process-wide scene table and carries out scene loads. LoadScene only queues a name;
 * RunPendingLoads later takes the queue and passes each entry to LoadNow, which has the scene
 * source fill a new record, tears down the old scenes in Single mode and raises the events. Scenes
 * are referred to by integer handle, and LoadNow looks records up again by handle once the source
 * has run. Root lists may hold holes after a removal, so code that reads them goes through
 * FindScene or LoadedScenes, which compact them first.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/SiblingSlots.h"
#include "engine/scene/internal/SceneInternals.h"

namespace {
using Record = SceneInternals::SceneRecord;

struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
};

struct State {
    std::vector<std::unique_ptr<Record>> scenes;  // loaded scenes in load order
    Record keepAlive{SceneInternals::KeepAliveScene, "DontDestroyOnLoad", true, {}, {}};
    // 0 means no scene has been set up yet; S() then creates the first one.
    std::int32_t active = 0;
    // Only counts up, even across a reset, so an old handle is not reused for a newer scene.
    std::int32_t nextHandle = SceneInternals::KeepAliveScene + 1;
    std::vector<PendingLoad> pending;
    SceneManager::SceneSource source;
    std::vector<std::string> buildList;
    std::unordered_map<std::int32_t, std::string> unloadedNames;  // so old handles still read their name
};

State& S() {
    static State state;
    if (state.active == 0) {
        // Objects made before any load live in an empty first scene.
        auto first = std::make_unique<Record>();
        first->handle = state.nextHandle++;
        first->name = "Untitled";
        first->loaded = true;
        state.active = first->handle;
        state.scenes.push_back(std::move(first));
    }
    return state;
}

std::int32_t& RootSlotOf(GameObject& g) {
    return SceneInternals::SiblingSlotOf(*g.TransformPtr());
}

// The record without compacting its roots, so removing many roots stays linear.
Record* FindRecord(std::int32_t handle) {
    State& s = S();
    if (handle == SceneInternals::KeepAliveScene) return &s.keepAlive;
    for (auto& r : s.scenes)
        if (r->handle == handle) return r.get();
    return nullptr;
}

Record* Compacted(Record* record) {
    if (record != nullptr) SiblingSlots::Compact(record->roots, record->rootHoles, RootSlotOf);
    return record;
}

void DestroyScene(Record& record) {
    // The loop runs over a copy made of handles, so it holds up if destroying one root changes the
    // list or takes another root with it.
    std::vector<Ref<GameObject>> roots(record.roots.begin(), record.roots.end());
    for (const auto& ref : roots)
        if (GameObject* g = ref.Get()) SceneInternals::DestroyGameObject(*g);
}

// The new scene is built before any old one is touched, so a failed load leaves the others as they
// were.
void LoadNow(const PendingLoad& load) {
    State& s = S();
    if (!s.source) {
        Log::Error("SceneManager", "no scene source is set: scene \"" + load.name + "\" cannot be loaded");
        return;
    }
    auto created = std::make_unique<Record>();
    Record& record = *created;
    record.handle = s.nextHandle++;
    record.name = load.name;
    s.scenes.push_back(std::move(created));
    const std::int32_t handle = record.handle;

    SceneInternals::BeginConstruction(handle);
    bool ok = false;
    try {
        ok = s.source(load.name, Scene(handle));
    } catch (const std::exception& e) {
        Log::Error("SceneManager", "scene source threw for \"" + load.name + "\": " + e.what());
    } catch (...) {
        Log::Error("SceneManager", "scene source threw for \"" + load.name + "\"");
    }
    if (!ok) {
        Log::Error("SceneManager",
                   "Scene '" + load.name + "' couldn't be loaded: the scene source does not know it");
        // Objects the source managed to create are destroyed before construction ends, and the
        // record is dropped after it.
        if (Record* r = SceneInternals::FindScene(handle)) DestroyScene(*r);
        SceneInternals::EndConstruction();
        SceneInternals::ForgetScene(handle);
        return;
    }
    const Scene previous(s.active);
    if (load.mode == LoadSceneMode::Single) {
        // Switching first keeps ForgetScene from choosing a substitute active scene when the
        // previous one goes.
        s.active = handle;
        // ForgetScene erases from `scenes`, so the handles are collected before the loop that
        // calls it.
        std::vector<std::int32_t> old;
        for (const auto& r : s.scenes)
            if (r->handle != handle) old.push_back(r->handle);
        for (std::int32_t h : old) {
            if (Record* r = SceneInternals::FindScene(h)) DestroyScene(*r);
            SceneInternals::ForgetScene(h);
        }
    }
    // Until this point lookups by name and LoadedScenes leave the new scene out; it counts as
    // loaded before EndConstruction, so whatever that call runs can already find it.
    if (Record* r = SceneInternals::FindScene(handle)) r->loaded = true;
    SceneInternals::EndConstruction();
    Log::Info("SceneManager", "loaded scene \"" + load.name + "\"");
    // `previous` may already be unloaded here; ForgetScene has stored its name for that case.
    if (load.mode == LoadSceneMode::Single) SceneManager::activeSceneChanged(previous, Scene(handle));
    SceneManager::sceneLoaded(Scene(handle), load.mode);
}
}  // namespace

// ----- scene records (SceneInternals) -----

SceneInternals::SceneRecord* SceneInternals::FindScene(std::int32_t handle) {
    return Compacted(FindRecord(handle));
}

// Creates a scene that counts as loaded at once but does not become active. The record lives on
// the heap, so the reference survives growth of `scenes` and ends when the scene is forgotten.
SceneInternals::SceneRecord& SceneInternals::CreateSceneRecord(const std::string& name) {
    State& s = S();
    auto record = std::make_unique<Record>();
    record->handle = s.nextHandle++;
    record->name = name;
    record->loaded = true;
    s.scenes.push_back(std::move(record));
    return *s.scenes.back();
}

std::vector<SceneInternals::SceneRecord*> SceneInternals::LoadedScenes(bool includeKeepAlive) {
    State& s = S();
    std::vector<Record*> list;
    for (auto& r : s.scenes)
        if (r->loaded) list.push_back(Compacted(r.get()));
    if (includeKeepAlive) list.push_back(Compacted(&s.keepAlive));
    return list;
}

std::int32_t SceneInternals::ActiveSceneHandle() {
    return S().active;
}
void SceneInternals::SetActiveSceneHandle(std::int32_t handle) {
    S().active = handle;
}

// Leaves a hole rather than closing the gap. The list is found through the object's own scene
// handle, so this must run before that handle changes.
void SceneInternals::RemoveRoot(GameObject& object) {
    if (Record* r = FindRecord(SceneHandleOf(object)))
        SiblingSlots::Remove(r->roots, r->rootHoles, object, RootSlotOf);
    Transform::NoteRootsChange();
}

void SceneInternals::AddRoot(GameObject& object, std::int32_t sceneHandle, int index) {
    Record* r = FindScene(sceneHandle);
    // An unknown handle falls back to the active scene, and the object then takes that scene's
    // handle below.
    if (r == nullptr) r = FindScene(ActiveSceneHandle());
    // With three roots, index 1 inserts before the second, 3 inserts at the end, and -1 or 4
    // appends. Only an insert can shift others, hence the renumbering.
    if (index < 0 || std::size_t(index) > r->roots.size()) {
        SiblingSlots::Append(r->roots, object, RootSlotOf);
    } else {
        r->roots.insert(r->roots.begin() + index, &object);
        SiblingSlots::Renumber(r->roots, RootSlotOf);
    }
    Transform::NoteRootsChange();
    SetSceneOfTree(object, r->handle);
}

void SceneInternals::SetSceneOfTree(GameObject& object, std::int32_t sceneHandle) {
    SceneHandleOf(object) = sceneHandle;
    for (Transform* child : ChildrenOf(*object.TransformPtr())) SetSceneOfTree(*child->Owner(), sceneHandle);
}

// Drops only the record, so callers destroy the scene's objects first. If it was the active scene,
// the oldest remaining one takes over, or a fresh "Untitled" when none is left, so the active
// handle does not point at a dropped record.
void SceneInternals::ForgetScene(std::int32_t handle) {
    State& s = S();
    if (const Record* r = FindScene(handle); r != nullptr && handle != KeepAliveScene)
        s.unloadedNames[handle] = r->name;
    std::erase_if(s.scenes, [&](const std::unique_ptr<Record>& r) { return r->handle == handle; });
    if (s.active == handle)
        s.active = s.scenes.empty() ? CreateSceneRecord("Untitled").handle : s.scenes.front()->handle;
}

const std::string* SceneInternals::UnloadedSceneName(std::int32_t handle) {
    const auto& names = S().unloadedNames;
    const auto it = names.find(handle);
    return it != names.end() ? &it->second : nullptr;
}

// Drops the records without destroying objects; remembered names and the handle counter carry on.
void SceneInternals::ResetScenes() {
    State& s = S();
    s.scenes.clear();
    s.keepAlive.roots.clear();
    s.keepAlive.rootHoles = {};
    s.active = CreateSceneRecord("Untitled").handle;
}

// ----- SceneManager -----

void SceneManager::SetSceneSource(SceneSource source) {
    S().source = std::move(source);
}
void SceneManager::SetBuildList(std::vector<std::string> names) {
    S().buildList = std::move(names);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    S().pending.push_back({name, mode});
}

// The name is resolved now, so a build list set later does not redirect a queued load.
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const auto& list = S().buildList;
    if (buildIndex < 0 || std::size_t(buildIndex) >= list.size()) {
        Log::Error("SceneManager", "no scene at build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(list[std::size_t(buildIndex)], mode);
}

Scene SceneManager::CreateScene(const std::string& name) {
    if (GetSceneByName(name).IsValid()) {
        Log::Error("SceneManager", "a scene named \"" + name + "\" is already loaded");
        return Scene();
    }
    return Scene(SceneInternals::CreateSceneRecord(name).handle);
}

Scene SceneManager::GetActiveScene() {
    return Scene(S().active);
}

bool SceneManager::SetActiveScene(Scene scene) {
    const Record* r = SceneInternals::FindScene(scene.handle());
    // Refuses the keep-alive scene and one still being built. Choosing the scene that is already
    // active succeeds without raising the event.
    if (r == nullptr || !r->loaded || r->handle == SceneInternals::KeepAliveScene) return false;
    const Scene previous(S().active);
    if (previous == scene) return true;
    S().active = scene.handle();
    activeSceneChanged(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    for (auto& r : S().scenes)
        if (r->loaded && r->name == name) return Scene(r->handle);
    return Scene();
}

Scene SceneManager::GetSceneAt(int index) {
    const auto loaded = SceneInternals::LoadedScenes(false);
    return index >= 0 && std::size_t(index) < loaded.size() ? Scene(loaded[std::size_t(index)]->handle)
                                                            : Scene();
}

int SceneManager::sceneCount() {
    return int(SceneInternals::LoadedScenes(false).size());
}

void SceneManager::MoveGameObjectToScene(Ref<GameObject> object, Scene scene) {
    GameObject* g = object.Get();
    const Record* r = SceneInternals::FindScene(scene.handle());
    if (g == nullptr || r == nullptr || !r->loaded) {
        Log::Error("SceneManager", "MoveGameObjectToScene needs a live object and a loaded scene");
        return;
    }
    if (g->TransformPtr()->parent()) {
        Log::Error("SceneManager", "only root objects can move to another scene (\"" + g->name() + "\")");
        return;
    }
    // The order matters: RemoveRoot needs the old scene handle, which AddRoot overwrites. Moving
    // to the same scene makes the object its last root.
    SceneInternals::RemoveRoot(*g);
    SceneInternals::AddRoot(*g, scene.handle());
}

int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& list = S().buildList;
    const auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : int(it - list.begin());
}

bool SceneManager::HasPendingLoad() {
    return !S().pending.empty();
}

void SceneManager::RunPendingLoads() {
    State& s = S();
    // Loads asked for by a load's own steps wait for the next frame.
    std::vector<PendingLoad> loads = std::move(s.pending);
    // A moved-from vector is only guaranteed to be valid, so it is emptied explicitly.
    s.pending.clear();
    for (const PendingLoad& load : loads) LoadNow(load);
}

// The scene source and the build list stay set.
void SceneManager::Reset() {
    S().pending.clear();
    SceneInternals::ResetScenes();
    sceneLoaded = nullptr;
    activeSceneChanged = nullptr;
}
