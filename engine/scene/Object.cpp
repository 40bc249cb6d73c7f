#include "engine/scene/Object.h"

#include <atomic>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/internal/SceneInternals.h"

namespace {
std::atomic<std::int32_t> lastInstanceId{0};

// Stand-ins for calls through empty handles, one per type, and the frame each type last logged.
struct StandIns {
    std::unordered_map<std::type_index, std::unique_ptr<Object>> objects;
    std::unordered_map<std::type_index, int> loggedFrame;
};
StandIns& Stand() {
    static StandIns standIns;
    return standIns;
}

// Finds the topmost game object above a game object or component. Null means the target is neither
// of these, or is a component without an owner.
GameObject* RootObjectOf(Object& target) {
    GameObject* g = dynamic_cast<GameObject*>(&target);
    if (g == nullptr)
        if (auto* c = dynamic_cast<Component*>(&target)) g = c->Owner();
    if (g == nullptr) return nullptr;
    Transform* t = g->TransformPtr();
    while (SceneInternals::ParentOf(*t) != nullptr) t = SceneInternals::ParentOf(*t);
    return t->Owner();
}
}  // namespace

// Incremented before use, so the first id is 1.
Object::Object() : instanceId(++lastInstanceId) {}

namespace {
// Logs at most once per type and frame, so a bad call in a loop gives one line in frame 10 and
// another in frame 11. The three reporting functions share this record, so only the first outcome
// for a type in a frame is logged.
void ReportOnce(const std::type_info& type, const char* outcome) {
    const int frame = Time::Mutable().frameCount;
    auto [it, inserted] = Stand().loggedFrame.try_emplace(std::type_index(type), frame);
    if (!inserted && it->second == frame) return;
    it->second = frame;
    Log::Error("Ref", std::string("call through an empty handle of ") + type.name() +
                          ": the object is missing or destroyed; " + outcome);
}
}  // namespace

void RefDetail::ReportEmptyHandle(const std::type_info& type) {
    ReportOnce(type, "the type has no stand-in, so the step that made the call ends here");
}

void RefDetail::ReportInterfaceStandIn(const std::type_info& type) {
    ReportOnce(type, "the call went to a stand-in");
}

Object* RefDetail::StandIn(const std::type_info& type, Object* (*make)()) {
    ReportOnce(type, "the call went to a stand-in");
    auto& slot = Stand().objects[std::type_index(type)];
    if (!slot) slot.reset(make());
    return slot.get();
}

void Object::Destroy(Ref<Object> target, float delaySeconds) {
    Object* object = target.Get();
    // An object already in its destroy steps still resolves, so it has to be turned away here.
    if (object == nullptr || object->dying) return;
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("Object", "a Transform cannot be destroyed on its own; destroy its game object (\"" +
                                 object->name() + "\")");
        return;
    }
    SceneInternals::QueueDestroy(*object, delaySeconds);
}

void Object::DestroyImmediate(Ref<Object> target) {
    if (Object* object = target.Get()) SceneInternals::DestroyNow(*object);
}

void Object::DontDestroyOnLoad(Ref<Object> target) {
    Object* object = target.Get();
    GameObject* root = object != nullptr ? RootObjectOf(*object) : nullptr;
    if (root == nullptr) {
        Log::Warning("Object", "DontDestroyOnLoad needs a live game object or component");
        return;
    }
    if (SceneInternals::SceneHandleOf(*root) == SceneInternals::KeepAliveScene) return;
    // Leaves the old scene's root list before joining the keep-alive one. Only roots are moved;
    // children follow through the hierarchy.
    SceneInternals::RemoveRoot(*root);
    SceneInternals::AddRoot(*root, SceneInternals::KeepAliveScene);
}
