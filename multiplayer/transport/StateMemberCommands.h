#pragma once
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/ServerCommand.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Orvex::MP {

class MultiPlayerSync;
class SessionCore;

// The single-member commands of rigid bodies and spline followers ("GameObject-Rigidbody-mass",
// "GameObject-SplineController-Speed", ...): a peer's value for one member of a synchronised object.
//
// - Only the names of the two member tables lead anywhere; the member is the table's, never a name
//   taken from the command, and it is set through the synchronisation's by-name access, which
//   reaches only members registered for the network.
// - The step runs on the main thread in command order and applies at once (no rate limit or
//   smoothing). It does nothing when the object is gone, lacks the component or has no networked
//   component; the object's change-veto hook may refuse any change, which is then dropped.
// - Follower positions apply only in the position mode the follower has now; "Spline" names the
//   spline's object by hierarchy path or name, and none found clears the follower's spline.
class StateMemberCommands {
public:
    enum class Part : std::uint8_t { Rigidbody, SplineFollower };
    struct Target {
        Part part;
        std::string_view member;
    };

    // The component part and member of a command name; nothing for other names.
    static std::optional<Target> MemberOf(std::string_view command);
    // The dispatcher's row: posts the member step (processing thread).
    static void Route(SessionCore& session, const ServerCommand& command);
    // The member step (main thread).
    static void Apply(MultiPlayerSync& sync, std::int32_t objectId, Target target, const NetValue& value);

private:
    static void ApplyRigidbody(MultiPlayerSync& sync, std::int32_t objectId, std::string_view member,
                               const NetValue& value);
    static void ApplySplineFollower(MultiPlayerSync& sync, std::int32_t objectId, std::string_view member,
                                    const NetValue& value);
};

}  // namespace Orvex::MP
