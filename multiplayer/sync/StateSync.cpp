/*
 * Decides in each step what has to be sent about an object's rigid body and spline follower, and
 * appends it to the caller's list. An object is registered under k first; Step then compares the
 * current whole-state sum with the stored one and queues either the document or the members whose
 * hashes differ. Announcing an object, toggling it or queueing a document changes the stored
 * hashes, and these steer the next step. The clocks for fast-changing members live in the shared
 * SpecialTimers, not in the entries.
 */
#include "multiplayer/sync/StateSync.h"

#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/SpecialTimers.h"
#include "multiplayer/sync/SyncHash.h"

namespace Orvex::MP {

namespace {

constexpr std::int64_t VelocityPeriodMs = 250;
constexpr std::int64_t FollowerMotionPeriodMs = 100;

NetValue DocumentValue(const StateDocuments::Document& document) {
    // The codec's JSON type, whichever of the two it is.
    using CodecJson = decltype(JObject{}.value);
    // The parentheses around the document matter: with braces, the JSON library can read the value
    // as a one-element array.
    return NetValue(JObject{CodecJson(document)});
}

}  // namespace

StateSync::StateSync(MemberAccess& access, SpecialTimers& timers) : access(access), timers(timers) {}

// The body and the follower of one object share the entry for k, so registering one leaves the
// other alone. Registering again replaces the part and so drops its stored hashes.
void StateSync::RegisterRigidbody(std::int32_t k, Ref<Physics::Rigidbody> body) {
    Entry& entry = entries[k];
    entry.body = body;
    entry.bodyPart.emplace();
}

void StateSync::RegisterSplineFollower(std::int32_t k, Ref<Splines::SplineFollower> follower) {
    Entry& entry = entries[k];
    entry.follower = follower;
    entry.followerPart.emplace();
}

std::optional<StateDocuments::Document> StateSync::AnnounceRigidbody(std::int32_t k) {
    const auto found = entries.find(k);
    // Two separate conditions: the part says the body was registered, the reference says the
    // component still exists.
    if (found == entries.end() || !found->second.bodyPart || !found->second.body) return std::nullopt;
    Entry& entry = found->second;
    entry.bodyPart->hash = StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(*entry.body);
    // An empty slot differs from any hash, even 0, so a member whose hash is 0 is still sent after
    // the announcement.
    entry.bodyPart->members = {};
    return StateDocuments::GameObjectNetworkData_Rigidbody(*entry.body);
}

std::optional<StateDocuments::Document> StateSync::AnnounceSplineFollower(std::int32_t k) {
    const auto found = entries.find(k);
    if (found == entries.end() || !found->second.followerPart || !found->second.follower) return std::nullopt;
    Entry& entry = found->second;
    entry.followerPart->hash =
        StateDocuments::GameObjectNetworkData_SplineController_HashCode(*entry.follower);
    entry.followerPart->members = {};
    return StateDocuments::GameObjectNetworkData_SplineController(*entry.follower);
}

// Replaces just the whole-state hashes. The member hashes stay, so once the document has gone out,
// members are compared with what was last queued for them.
void StateSync::MarkActiveToggled(std::int32_t k) {
    const auto found = entries.find(k);
    if (found == entries.end()) return;
    if (found->second.bodyPart) found->second.bodyPart->hash = -1;
    if (found->second.followerPart) found->second.followerPart->hash = -1;
}

void StateSync::Remove(std::int32_t k) {
    entries.erase(k);
    // The timers are keyed by k too. Without this, a later object registered under the same k
    // would inherit running clocks.
    timers.Forget(k);
}

// Returns what was last stored, without looking at the body. As 0 is a possible hash, a missing
// part is reported as nothing instead.
std::optional<std::int64_t> StateSync::RigidbodyHash(std::int32_t k) const {
    const auto found = entries.find(k);
    if (found == entries.end() || !found->second.bodyPart) return std::nullopt;
    return found->second.bodyPart->hash;
}

std::optional<std::int64_t> StateSync::FollowerHash(std::int32_t k) const {
    const auto found = entries.find(k);
    if (found == entries.end() || !found->second.followerPart) return std::nullopt;
    return found->second.followerPart->hash;
}

bool StateSync::Due(std::int32_t k, std::string_view command, std::int64_t periodMs) {
    if (!timers.CheckSpecialTimer(k, command, periodMs)) return false;
    // The clock restarts just when the check passes. Restarting it on refused calls as well would
    // keep a member stepped every 50 ms from ever reaching a 250 ms period.
    timers.SetSpecialTimer(k, command);
    return true;
}

bool StateSync::Step(std::int32_t k, std::int32_t objectId, bool reliable, std::vector<Queued>& out) {
    const auto found = entries.find(k);
    if (found == entries.end()) return false;
    // Both results are taken before they are combined; calling the second inside the || would skip
    // the follower whenever the body had queued something.
    const bool body = StepRigidbody(k, found->second, objectId, reliable, out);
    const bool follower = StepFollower(k, found->second, objectId, reliable, out);
    return body || follower;
}

bool StateSync::StepRigidbody(std::int32_t k, Entry& entry, std::int32_t objectId, bool reliable,
                              std::vector<Queued>& out) {
    if (!entry.bodyPart || !entry.body) return false;
    Physics::Rigidbody& body = *entry.body;
    auto& part = *entry.bodyPart;
    const std::int64_t whole = StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(body);
    if (whole != part.hash) {
        out.push_back({"GameObject-Rigidbody", objectId,
                       DocumentValue(StateDocuments::GameObjectNetworkData_Rigidbody(body)), reliable});
        // The member hashes are not updated here, so the next step may queue members whose values
        // the document already carried.
        part.hash = whole;
        return true;  // no member is compared in this step
    }
    bool changed = false;
    const auto& table = MultiPlayerTables::instanceList_SyncRigidbody_Fields;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const auto [command, member] = table[row];
        // Due comes last because it restarts the clock; other members must not reach it.
        if ((member == "velocity" || member == "angularVelocity") && !Due(k, command, VelocityPeriodMs))
            continue;
        const std::int64_t hash = SyncHash::Widen(access.ReadPropertyHashCode(body, member));
        if (part.members[row] == hash) continue;
        std::optional<NetValue> value = access.ReadProperty(body, member);
        // The stored hash stays as it was, so an unreadable member is tried again in a later step;
        // a velocity first waits out its period.
        if (!value) continue;
        out.push_back({command, objectId, std::move(*value), reliable});
        part.members[row] = hash;
        changed = true;
    }
    return changed;
}

bool StateSync::StepFollower(std::int32_t k, Entry& entry, std::int32_t objectId, bool reliable,
                             std::vector<Queued>& out) {
    if (!entry.followerPart || !entry.follower) return false;
    Splines::SplineFollower& follower = *entry.follower;
    auto& part = *entry.followerPart;
    const std::int64_t whole = StateDocuments::GameObjectNetworkData_SplineController_HashCode(follower);
    if (whole != part.hash) {
        out.push_back({"GameObject-SplineController", objectId,
                       DocumentValue(StateDocuments::GameObjectNetworkData_SplineController(follower)),
                       reliable});
        part.hash = whole;
        return true;
    }
    bool changed = false;
    const bool relative = follower.positionMode() == Splines::PositionMode::Relative;
    const auto& table = MultiPlayerTables::instanceList_SyncSplineController_Fields;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const auto [command, member] = table[row];
        const bool isRelative = member == "RelativePosition";
        const bool isAbsolute = member == "AbsolutePosition";
        // Runs before the mode test below, so the position of the inactive mode uses up its clock
        // too. After a mode switch its first comparison can therefore wait up to 100 ms, while the
        // document sent for the switch already carries the position.
        if ((isRelative || isAbsolute || member == "Speed") && !Due(k, command, FollowerMotionPeriodMs))
            continue;
        // The stored hash of the inactive position is kept, not cleared.
        if ((isRelative && !relative) || (isAbsolute && relative)) continue;
        const std::int64_t hash = SyncHash::Widen(access.ReadPropertyHashCode(follower, member));
        if (part.members[row] == hash) continue;
        std::optional<NetValue> value;
        // Sent as a hierarchy path, in the same form as in the document, while the comparison
        // above uses the access layer's hash. A cleared spline gives "", which is still a value
        // and is queued.
        if (member == "Spline") {
            value = NetValue(StateDocuments::SplinePath(follower));
        } else {
            value = access.ReadProperty(follower, member);
        }
        if (!value) continue;
        out.push_back({command, objectId, std::move(*value), reliable});
        part.members[row] = hash;
        changed = true;
    }
    return changed;
}

}  // namespace Orvex::MP
