/*
 * Creates, tracks and releases copies of templates, at once or on a later frame, and connects
 * asset loading to scene data. Blocking and asynchronous requests both end in Build, which loads
 * the template, copies it and records the copy in the shared tracked set. Asynchronous ones first
 * wait in the pending list until the frame-start hook or an explicit completion takes them off.
 * Install must have run for that hook, the reset hook and the scene-data hooks to exist.
 */
#include "engine/assets/AssetSystem.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/InstantiateOperationState.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"

#include <unordered_set>

namespace {

struct AssetSystemState {
    // Clear leaves this flag set, so a reset cannot lead to the engine hooks being added a second
    // time.
    bool installed = false;
    std::vector<std::shared_ptr<InstantiateOperation::State>> pending;
    std::unordered_set<Ref<GameObject>> tracked;
};

AssetSystemState& State() {
    static AssetSystemState state;
    return state;
}

// hasParent records whether a parent was asked for, because a handle whose object died looks the
// same as no handle. Without it, such a copy would be made with no parent.
Ref<GameObject> Build(const std::string& path, Ref<Transform> parent, bool hasParent,
                      const std::optional<std::pair<Vector3, Quaternion>>& pose) {
    if (hasParent && !parent) {
        Log::Error("AssetSystem", "\"" + path + "\": the parent was destroyed before the copy was made");
        return {};
    }
    Ref<Template> found = Resources::Load<Template>(path);
    if (!found) {
        Log::Error("AssetSystem", "no template \"" + path + "\"");
        return {};
    }
    Ref<GameObject> instance =
        pose ? ::Instantiate(found, pose->first, pose->second, parent) : ::Instantiate(found, parent);
    if (instance) State().tracked.insert(instance);
    return instance;
}

Object* ResolveAsset(const std::string& id, const ReferenceRequest& request) {
    const std::string path = AssetCatalog::ResolveKey(id);
    if (!Resources::CleanPath(path)) return nullptr;
    // A request for plain Object takes whatever type lies at the path; other requests name their
    // type to LoadAs.
    Ref<Object> loaded =
        request.type == typeid(Object) ? Resources::LoadAny(path) : Resources::LoadAs(request.type, path);
    return loaded.Get();
}

// Prefers the GUID and falls back to the path; ResolveAsset passes either one through ResolveKey.
std::optional<std::string> IdentifyAsset(const Object& object) {
    const auto path = Resources::PathOf(object);
    if (!path) return std::nullopt;
    if (auto guid = AssetCatalog::GuidOf(*path)) return guid;
    return path;
}

}  // namespace

void AssetSystem::Install() {
    AssetSystemState& state = State();
    if (state.installed) return;
    state.installed = true;
    TypeRegistry::Global().Use(RegisterSceneTypes);
    TypeRegistry::Global().Use(RegisterAssetTypes);
    SceneData::SetAssetHooks(&ResolveAsset, &IdentifyAsset);
    SceneManager::SetSceneSource(
        [](const std::string& name, Scene into) { return SceneFiles::Build(name, into); });
    Engine::AddHook(EngineHook::FrameStart, [](float) {
        ForgetDestroyed();
        CompleteDue();
    });
    Engine::AddHook(EngineHook::Reset, [](float) {
        Clear();
        Resources::UnloadAll();
        AssetCatalog::Clear();
    });
}

Ref<GameObject> AssetSystem::Instantiate(std::string_view key, Ref<Transform> parent,
                                         std::optional<std::pair<Vector3, Quaternion>> pose) {
    return Build(AssetCatalog::ResolveKey(key), parent, static_cast<bool>(parent), pose);
}

// The key is resolved now, but the template is loaded only in Complete, so a missing one shows up
// there as Failed.
InstantiateOperation AssetSystem::InstantiateAsync(std::string_view key, Ref<Transform> parent,
                                                   std::optional<std::pair<Vector3, Quaternion>> pose) {
    auto operation = std::make_shared<InstantiateOperation::State>();
    operation->path = AssetCatalog::ResolveKey(key);
    operation->parent = parent;
    operation->hasParent = static_cast<bool>(parent);
    operation->pose = pose;
    operation->requestFrame = Time::frameCount();
    State().pending.push_back(operation);
    return InstantiateOperation(operation);
}

// Does nothing once the status has left None, so an operation already finished by a callback is
// not built twice. Result and status are set before the callbacks run, so these see a finished
// operation.
void AssetSystem::Complete(const InstantiateOperation& operation) {
    const std::shared_ptr<InstantiateOperation::State> state = operation.state;
    if (!state || state->status != AsyncStatus::None) return;
    std::erase(State().pending, state);
    state->result = Build(state->path, state->parent, state->hasParent, state->pose);
    state->status = state->result ? AsyncStatus::Succeeded : AsyncStatus::Failed;
    // Callbacks may start or complete other operations: run a detached list.
    auto callbacks = std::move(state->completed);
    state->completed.clear();
    for (auto& call : callbacks) call(operation);
}

void AssetSystem::CompleteDue() {
    const int frame = Time::frameCount();
    // Operations requested by a callback of this pass wait for the next frame.
    const auto due = State().pending;
    for (const auto& state : due) {
        // An operation requested in frame 10 is skipped while the count is 10 and completed at 11.
        if (state->requestFrame < frame) Complete(InstantiateOperation(state));
    }
}

ReleaseResult AssetSystem::ReleaseInstance(Ref<GameObject> instance) {
    auto& tracked = State().tracked;
    const auto found = tracked.find(instance);
    // A destroyed instance can still have an entry; it is erased here and reported as NotTracked,
    // without a Destroy.
    if (found == tracked.end() || !instance) {
        if (found != tracked.end()) tracked.erase(found);
        return ReleaseResult::NotTracked;
    }
    tracked.erase(found);
    Object::Destroy(instance);
    return ReleaseResult::Released;
}

ReleaseResult AssetSystem::ReleaseInstance(const InstantiateOperation& operation) {
    if (!operation.IsValid()) return ReleaseResult::NotTracked;
    if (!operation.IsDone()) return ReleaseResult::NotYet;
    return ReleaseInstance(operation.Result());
}

void AssetSystem::ForgetDestroyed() {
    // A handle reads as empty once its object is destroyed; its hash (slot and generation) does not change.
    std::erase_if(State().tracked, [](const Ref<GameObject>& instance) { return !instance; });
}

std::size_t AssetSystem::TrackedCount() {
    return State().tracked.size();
}

// The handle is tested too, since a destroyed instance keeps its entry until the next
// ForgetDestroyed.
bool AssetSystem::IsTracked(Ref<GameObject> instance) {
    return instance && State().tracked.count(instance) > 0;
}

void AssetSystem::Clear() {
    State().pending.clear();
    State().tracked.clear();
}
