#include "engine/ui/LayoutCache.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutCache {
namespace {

// One behaviour with a layout interface, cross-cast once.
struct Found {
    const Behaviour* behaviour = nullptr;
    ILayoutElement* element = nullptr;
    ILayoutController* controller = nullptr;
    const ILayoutIgnorer* ignorer = nullptr;
    bool self = false;   // a self controller
    bool group = false;  // a layout group
};

struct Entry {
    Ref<GameObject> object;       // tells a new object at a freed address from the scanned one
    std::uint64_t scannedAt = 0;  // Transform::HierarchyClock() when scanned
    std::vector<Found> found;
    std::vector<bool> counted;  // which of `found` were active and enabled when `result` was made
    bool filtered = false;
    LayoutComponents result;
};

struct State {
    std::unordered_map<const GameObject*, Entry> entries;
    std::size_t purgeAt = 256;  // destroyed objects' entries are dropped when the table doubles
};

State& Get() {
    static State state;
    return state;
}

void Scan(const GameObject& object, Entry& entry) {
    entry.found.clear();
    entry.filtered = false;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i).Get();
        auto* behaviour = dynamic_cast<Behaviour*>(component);
        if (behaviour == nullptr) continue;  // transforms have no layout
        Found f;
        f.behaviour = behaviour;
        f.element = dynamic_cast<ILayoutElement*>(component);
        f.controller = dynamic_cast<ILayoutController*>(component);
        if (f.controller != nullptr) {
            f.self = dynamic_cast<ILayoutSelfController*>(component) != nullptr;
            f.group = !f.self && dynamic_cast<ILayoutGroup*>(component) != nullptr;
        }
        f.ignorer = dynamic_cast<ILayoutIgnorer*>(component);
        if (f.element != nullptr || f.controller != nullptr || f.ignorer != nullptr) entry.found.push_back(f);
    }
    entry.counted.assign(entry.found.size(), false);
    entry.scannedAt = Transform::HierarchyClock();
}

void Filter(Entry& entry) {
    LayoutComponents& out = entry.result;
    out.elements.clear();
    out.selfControllers.clear();
    out.groupControllers.clear();
    out.hasGroup = out.hasController = false;
    for (std::size_t i = 0; i < entry.found.size(); ++i) {
        const Found& f = entry.found[i];
        entry.counted[i] = f.behaviour->isActiveAndEnabled();
        if (!entry.counted[i]) continue;
        if (f.element != nullptr) out.elements.push_back(f.element);
        if (f.controller == nullptr) continue;
        out.hasController = true;
        (f.self ? out.selfControllers : out.groupControllers).push_back(f.controller);
        out.hasGroup = out.hasGroup || f.group;
    }
    entry.filtered = true;
}

bool Counts(const Entry& entry) {
    for (std::size_t i = 0; i < entry.found.size(); ++i)
        if (entry.found[i].behaviour->isActiveAndEnabled() != entry.counted[i]) return false;
    return true;
}

void PurgeDestroyed(State& state) {
    std::erase_if(state.entries, [](const auto& item) { return !item.second.object; });
    state.purgeAt = std::max<std::size_t>(256, state.entries.size() * 2);
}

}  // namespace

const LayoutComponents& Of(const GameObject& object) {
    State& state = Get();
    if (state.entries.size() >= state.purgeAt) PurgeDestroyed(state);
    auto [it, inserted] = state.entries.try_emplace(&object);
    Entry& entry = it->second;
    const Transform* transform = object.TransformPtr();
    const bool stale = inserted || entry.object.Get() != &object ||
                       (transform != nullptr && transform->HierarchyStamp() > entry.scannedAt);
    if (stale) {
        entry.object = Ref<GameObject>(const_cast<GameObject*>(&object));
        Scan(object, entry);
    }
    // The found behaviours are alive here: removing one stamps the object, and the scan is redone.
    if (!entry.filtered || !Counts(entry)) Filter(entry);
    // Read on every call: an ignorer may change its answer at any time.
    entry.result.ignoresLayout = false;
    for (std::size_t i = 0; i < entry.found.size(); ++i) {
        const Found& f = entry.found[i];
        if (f.ignorer != nullptr && entry.counted[i] && f.ignorer->ignoreLayout())
            entry.result.ignoresLayout = true;
    }
    return entry.result;
}

void Clear() {
    State& state = Get();
    state.entries.clear();
    state.purgeAt = 256;
}

}  // namespace LayoutCache
