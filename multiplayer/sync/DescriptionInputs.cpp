/*
 * Records the inputs of a network object's description and later tells whether they still hold.
 * Take stores two clock readings and copies of the compared values; Unchanged checks the object
 * against them, stamps before names, and answers false as soon as something differs or cannot be
 * told. Until Take has run, the answer is false.
 */
#include "multiplayer/sync/DescriptionInputs.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/TriggerCollider.h"

namespace Orvex::MP {

namespace {

// Unset axes become the default flags, so unset and explicitly default axes compare as equal.
XYZBooleans AxesOf(const SpecAxes& axes) {
    return axes ? *axes : XYZBooleans{};
}

bool SameAxes(const XYZBooleans& a, const XYZBooleans& b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

std::array<XYZBooleans, 3> AxesOf(const NetworkObjectSpecs& specs) {
    return {AxesOf(specs.syncPositionXYZ()), AxesOf(specs.syncRotationXYZ()), AxesOf(specs.syncScaleXYZ())};
}

// The config key of the description: the config's object name, or "" for none.
const std::string& ConfigName(const NetworkObject& object) {
    // Static, because the function returns a reference and needs a text that outlives the call.
    static const std::string none;
    const Ref<NetworkObjectConfig> config = object.config();
    const NetworkObjectConfig* held = config.Get();
    if (held == nullptr) return none;
    const GameObject* owner = held->gameObject().Get();
    return owner != nullptr ? owner->name() : none;
}

// The names the description lists for the volumes, in order (empty entries are skipped there).
template <class List>
bool SameNames(const List& volumes, const std::vector<std::string>& names) {
    std::size_t at = 0;
    for (const auto& volume : volumes) {
        if (!volume) continue;
        // Compared by order as well as by name. Volumes a, empty, b match the names a, b, while b,
        // a do not. Running out of names means that a volume was added.
        if (at == names.size() || names[at] != volume->name) return false;
        ++at;
    }
    // Names left over mean that a volume was removed.
    return at == names.size();
}

template <class List>
void TakeNames(const List& volumes, std::vector<std::string>& names) {
    // Cleared first, so that taking again replaces the earlier names.
    names.clear();
    for (const auto& volume : volumes)
        if (volume) names.push_back(volume->name);
}

}  // namespace

bool DescriptionInputs::Unchanged(const NetworkObject& object) const {
    if (!taken || object.sourceType != NetworkObjectSourceType::None) return false;
    const GameObject* owner = object.gameObject().Get();
    if (owner == nullptr) return false;
    // Stamps are compared with the clock reading from Take. If that was 40, a stamp of 41 is a
    // later change, while 40 or less was already covered.
    if (owner->TransformPtr()->PlaceStamp() > hierarchyAt) return false;
    const NetworkObjectSpecs& specs = *object.specs;
    if (specs.ChangeStamp() > specsAt) return false;
    const std::array<XYZBooleans, 3> now = AxesOf(specs);
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!SameAxes(now[i], axes[i])) return false;
    return object.objectSelectorStatus == selectorStatus && ConfigName(object) == configName &&
           SameNames(object.detectTriggerColliderList, triggerNames) &&
           SameNames(object.detectStopSyncColliderList, stopNames);
}

void DescriptionInputs::Take(const NetworkObject& object) {
    taken = true;
    // These are readings of the shared clocks, not the object's own stamps, so Unchanged notices
    // only changes stamped higher than this moment.
    hierarchyAt = Transform::HierarchyClock();
    specsAt = NetworkObjectSpecs::Clock();
    axes = AxesOf(*object.specs);
    selectorStatus = object.objectSelectorStatus;
    configName = ConfigName(object);
    TakeNames(object.detectTriggerColliderList, triggerNames);
    TakeNames(object.detectStopSyncColliderList, stopNames);
}

}  // namespace Orvex::MP
