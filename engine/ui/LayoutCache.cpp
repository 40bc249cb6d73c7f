#include "engine/ui/LayoutCache.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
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
    bool self = false;     // a self controller
    bool group = false;    // a layout group
    bool counted = false;  // active and enabled when the entry's `result` was made
};

struct Entry {
    Ref<GameObject> object;       // tells a new object at a freed address from the scanned one
    std::uint64_t scannedAt = 0;  // Transform::HierarchyClock() when scanned
    std::vector<Found> found;
    bool filtered = false;
    bool hasIgnorer = false;  // one of `found` is a layout ignorer
    LayoutComponents result;
};

// Entries by object address in an open-addressed table (a probe reads one contiguous slot, where
// a node-based map chases two pointers first); entries are held by pointer, so a reference to
// one survives the table growing.
struct State {
    struct Slot {
        const GameObject* key = nullptr;
        std::unique_ptr<Entry> entry;
    };
    std::vector<Slot> slots = std::vector<Slot>(512);  // a power of two, at most half full
    std::size_t used = 0;

    std::size_t Home(const GameObject* key) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots.size() - 1);
    }
    Slot& Probe(const GameObject* key) {
        std::size_t at = Home(key);
        while (slots[at].key != nullptr && slots[at].key != key) at = (at + 1) & (slots.size() - 1);
        return slots[at];
    }
    // Refills the table, keeping the entries of live objects only; it doubles when they fill half.
    void Rebuild() {
        std::vector<Slot> old;
        old.swap(slots);
        std::size_t live = 0;
        for (const Slot& slot : old) live += slot.key != nullptr && slot.entry->object;
        std::size_t size = 512;
        while (size < live * 4) size *= 2;
        slots = std::vector<Slot>(size);
        used = 0;
        for (Slot& slot : old) {
            if (slot.key == nullptr || !slot.entry->object) continue;
            Slot& to = Probe(slot.key);
            to.key = slot.key;
            to.entry = std::move(slot.entry);
            ++used;
        }
    }
};

// At namespace scope: a lookup is on every layout mark and rebuild step, and a function-local
// static would test its guard on each.
State scans;

State& Get() {
    return scans;
}

[[gnu::noinline]] void Scan(const GameObject& object, Entry& entry) {
    entry.found.clear();
    entry.filtered = false;
    entry.hasIgnorer = false;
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
        entry.hasIgnorer = entry.hasIgnorer || f.ignorer != nullptr;
    }
    // A replaced transform is a new one with a later stamp, so the cast stays right until a rescan.
    entry.result.rect = dynamic_cast<RectTransform*>(object.TransformPtr());
    entry.scannedAt = Transform::HierarchyClock();
}

[[gnu::noinline]] void Filter(Entry& entry) {
    LayoutComponents& out = entry.result;
    out.elements.clear();
    out.selfControllers.clear();
    out.groupControllers.clear();
    out.hasGroup = out.hasController = false;
    for (Found& f : entry.found) {
        f.counted = f.behaviour->isActiveAndEnabled();
        if (!f.counted) continue;
        if (f.element != nullptr) out.elements.push_back(f.element);
        if (f.controller == nullptr) continue;
        out.hasController = true;
        (f.self ? out.selfControllers : out.groupControllers).push_back(f.controller);
        out.hasGroup = out.hasGroup || f.group;
    }
    entry.filtered = true;
}

bool Counts(const Entry& entry) {
    for (const Found& f : entry.found)
        if (f.behaviour->isActiveAndEnabled() != f.counted) return false;
    return true;
}

// The entry of an object not in the table yet (or not any more), made empty.
[[gnu::noinline]] Entry& Insert(const GameObject& object) {
    State& state = Get();
    if ((state.used + 1) * 2 > state.slots.size())
        state.Rebuild();  // drops destroyed objects' entries, grows when live ones fill half
    State::Slot& slot = state.Probe(&object);
    slot.key = &object;
    slot.entry = std::make_unique<Entry>();
    ++state.used;
    return *slot.entry;
}

[[gnu::noinline]] void Rescan(const GameObject& object, Entry& entry) {
    entry.object = Ref<GameObject>(const_cast<GameObject*>(&object));
    Scan(object, entry);
}

[[gnu::noinline]] void ReadIgnorers(Entry& entry) {
    entry.result.ignoresLayout = false;
    for (const Found& f : entry.found) {
        if (f.ignorer != nullptr && f.counted && f.ignorer->ignoreLayout()) entry.result.ignoresLayout = true;
    }
}

// The object's entry with a current scan.
Entry& Scanned(const GameObject& object) {
    State::Slot& slot = Get().Probe(&object);
    const bool inserted = slot.key == nullptr;
    Entry& entry = inserted ? Insert(object) : *slot.entry;
    const Transform* transform = object.TransformPtr();
    const bool stale = inserted || entry.object.Get() != &object ||
                       (transform != nullptr && transform->HierarchyStamp() > entry.scannedAt);
    if (stale) Rescan(object, entry);
    return entry;
}

}  // namespace

// The common call finds a current scan whose counts still hold; the rest is kept out of line.
const LayoutComponents& Of(const GameObject& object) {
    Entry& entry = Scanned(object);
    // The found behaviours are alive here: removing one stamps the object, and the scan is redone.
    if (!entry.filtered || !Counts(entry)) Filter(entry);
    // Read on every call: an ignorer may change its answer at any time.
    if (entry.hasIgnorer) {
        ReadIgnorers(entry);
    } else {
        entry.result.ignoresLayout = false;
    }
    return entry.result;
}

bool HasController(const GameObject& object) {
    const Entry& entry = Scanned(object);
    for (const Found& f : entry.found)
        if (f.controller != nullptr && f.behaviour->isActiveAndEnabled()) return true;
    return false;
}

void Clear() {
    State& state = Get();
    state.slots = std::vector<State::Slot>(512);
    state.used = 0;
}

}  // namespace LayoutCache
