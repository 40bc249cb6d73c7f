#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/sync/StateDocuments.h"
#include "multiplayer/transport/MultiPlayerTables.h"
#include "multiplayer/transport/NetValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Physics {
class Rigidbody;
}
namespace Splines {
class SplineFollower;
}

namespace Orvex::MP {

class MemberAccess;
class SpecialTimers;

// The rigid-body and spline-follower part of the synchronisation step: per registered object, the
// whole document when its whole-state hash changed, otherwise the single members whose hash changed,
// the velocities compared at most every 250 ms and the follower's speed and positions every 100 ms.
//
// - Registration gives an object hash 0 and no member hashes, so its first step sends the document;
//   an announcement records the announced hash and forgets the member hashes, so the next step sends
//   each member once.
// - The last sent member hashes are kept per table row (the tables never change), sign-widened.
// - Commands go to the caller's list with the object's transport; nothing is sent here.
// - Main thread. Objects whose component is gone are passed over.
class StateSync {
public:
    struct Queued {
        std::string_view command;  // a name of the fixed command tables
        std::int32_t objectId = 0;
        NetValue value;
        bool reliable = true;  // the synchronisation settings' transport: TCP, else UDP
    };
    using RigidbodyTable = decltype(MultiPlayerTables::instanceList_SyncRigidbody_Fields);
    using FollowerTable = decltype(MultiPlayerTables::instanceList_SyncSplineController_Fields);

    StateSync(MemberAccess& access, SpecialTimers& timers);

    void RegisterRigidbody(std::int32_t k, Ref<Physics::Rigidbody> body);
    void RegisterSplineFollower(std::int32_t k, Ref<Splines::SplineFollower> follower);
    // The documents an object's announcement embeds ("rigidbody", "splineController"); records
    // their hashes and forgets the member hashes. Nothing for a part the object does not carry.
    std::optional<StateDocuments::Document> AnnounceRigidbody(std::int32_t k);
    std::optional<StateDocuments::Document> AnnounceSplineFollower(std::int32_t k);
    // The object's active flag toggled: both documents go again at the next step.
    void MarkActiveToggled(std::int32_t k);
    void Remove(std::int32_t k);

    // One step for object `k`, sent under `objectId`; true when anything was queued.
    bool Step(std::int32_t k, std::int32_t objectId, bool reliable, std::vector<Queued>& out);

    // The stored whole-state hash (nothing when the part is not registered).
    std::optional<std::int64_t> RigidbodyHash(std::int32_t k) const;
    std::optional<std::int64_t> FollowerHash(std::int32_t k) const;

private:
    template <std::size_t N>
    struct Part {
        std::int64_t hash = 0;
        std::array<std::optional<std::int64_t>, N> members{};
    };
    struct Entry {
        Ref<Physics::Rigidbody> body;
        std::optional<Part<std::tuple_size_v<RigidbodyTable>>> bodyPart;
        Ref<Splines::SplineFollower> follower;
        std::optional<Part<std::tuple_size_v<FollowerTable>>> followerPart;
    };

    bool StepRigidbody(std::int32_t k, Entry& entry, std::int32_t objectId, bool reliable,
                       std::vector<Queued>& out);
    bool StepFollower(std::int32_t k, Entry& entry, std::int32_t objectId, bool reliable,
                      std::vector<Queued>& out);
    // The throttle of a member: false while it was compared within `periodMs`; else starts its clock.
    bool Due(std::int32_t k, std::string_view command, std::int64_t periodMs);

    MemberAccess& access;
    SpecialTimers& timers;
    std::unordered_map<std::int32_t, Entry> entries;
};

}  // namespace Orvex::MP
