/*
 * Turns a command that carries one member's value into a change of a rigid body or spline
 * follower. Route looks the name up in the two member tables on the calling thread and posts a
 * step; the step runs Apply, which picks the component's own path. Both paths find the object, its
 * component and its network object, ask ChangeInspector, and write after it has agreed. A spline
 * is the special case, since its value arrives as text and must be resolved to a component first.
 */
#include "multiplayer/transport/StateMemberCommands.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/transport/InspectorChange.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/MultiPlayerTables.h"
#include "multiplayer/transport/ScenePath.h"
#include "multiplayer/transport/SessionCore.h"

#include <string>

namespace Orvex::MP {

namespace {

constexpr std::string_view Tag = "StateMemberCommands";

// A linear search in which the first match wins. The returned view points at the table's text, not
// at the command's, so it does not depend on how long the command lives.
template <class Table>
std::optional<std::string_view> Lookup(const Table& table, std::string_view command) {
    for (const auto& [name, member] : table) {
        if (name == command) return member;
    }
    return std::nullopt;
}

// Sets the follower's spline through its registered member, which must be open to the network.
void SetSpline(Splines::SplineFollower& follower, Ref<Splines::Spline> spline) {
    const TypeInfo* info = TypeRegistry::Global().TypeOf(follower);
    const TypeInfo* owner = nullptr;
    const MemberInfo* member = info ? info->FindMember("Spline", &owner) : nullptr;
    // Three cases end here: the follower's type is not registered, it has no such member, or the
    // member lacks the network flag. The order matters, as the flags can be read only from a
    // member that was found.
    if (!member || !HasAllow(member->AllowFlags(), Allow::Network)) {
        Log::Error(Tag, "the follower's \"Spline\" is not registered for the network; the change is dropped");
        return;
    }
    // Set works on an untyped pointer, so the component is first cast to the type that FindMember
    // reported as the member's owner.
    void* object = info->CastTo(info->FromComponent(follower), *owner);
    if (!member->Set<Ref<Splines::Spline>>(object, spline)) {
        Log::Error(Tag, "the follower's \"Spline\" does not hold a spline; the change is dropped");
    }
}

}  // namespace

std::optional<StateMemberCommands::Target> StateMemberCommands::MemberOf(std::string_view command) {
    // The rigid body table is asked first, so a name present in both tables would go to the rigid
    // body.
    if (const auto member = Lookup(MultiPlayerTables::instanceList_SyncRigidbody_Fields, command))
        return Target{Part::Rigidbody, *member};
    if (const auto member = Lookup(MultiPlayerTables::instanceList_SyncSplineController_Fields, command))
        return Target{Part::SplineFollower, *member};
    return std::nullopt;
}

void StateMemberCommands::Route(SessionCore& session, const ServerCommand& command) {
    const auto target = MemberOf(command.name);
    if (!target) return;
    // The step runs later, so it takes its own copies of the object id and the value instead of
    // keeping a reference to the command.
    session.PostStep(command.generation,
                     [target = *target, id = command.objectId, value = command.value](MultiPlayer& mp) {
                         // The synchronisation is looked up when the step runs; if there is none
                         // by then, the change is dropped.
                         if (const auto& sync = mp.sync()) Apply(*sync, id, target, value);
                     });
}

void StateMemberCommands::Apply(MultiPlayerSync& sync, std::int32_t objectId, Target target,
                                const NetValue& value) {
    if (target.part == Part::Rigidbody) {
        ApplyRigidbody(sync, objectId, target.member, value);
    } else {
        ApplySplineFollower(sync, objectId, target.member, value);
    }
}

void StateMemberCommands::ApplyRigidbody(MultiPlayerSync& sync, std::int32_t objectId,
                                         std::string_view member, const NetValue& value) {
    const Ref<GameObject> object = sync.GetObjectById(objectId);
    if (!object) return;
    const Ref<Physics::Rigidbody> body = object->GetComponent<Physics::Rigidbody>();
    if (!body) return;
    const Ref<NetworkObject> networkObject = sync.NetworkObjectOf(objectId);
    if (!networkObject) return;
    // Velocities too: unlike the whole state, the member form carries them.
    if (!sync.ChangeInspector(networkObject, InspectorChange{object, body, member, &value, {}})) return;
    // Reached only after ChangeInspector returned true, so a refused value leaves the body as it
    // was.
    sync.ChangeProperty(body, std::string(member), value);
}

void StateMemberCommands::ApplySplineFollower(MultiPlayerSync& sync, std::int32_t objectId,
                                              std::string_view member, const NetValue& value) {
    const Ref<GameObject> object = sync.GetObjectById(objectId);
    if (!object) return;
    const Ref<Splines::SplineFollower> follower = object->GetComponent<Splines::SplineFollower>();
    if (!follower) return;
    const Ref<NetworkObject> networkObject = sync.NetworkObjectOf(objectId);
    if (!networkObject) return;

    // The mode is read when the step runs, not when the command came in. A "RelativePosition" for
    // a follower in WorldUnits mode ends here, before ChangeInspector is asked.
    const Splines::PositionMode mode = follower->positionMode();
    if (member == "RelativePosition" && mode != Splines::PositionMode::Relative) return;
    if (member == "AbsolutePosition" && mode != Splines::PositionMode::WorldUnits) return;
    if (member == "Spline") {
        const auto* text = std::get_if<std::string>(&value);
        if (!text) {
            Log::Error(Tag, "\"Spline\" of object {0} is not a text; the change is dropped", objectId);
            return;
        }
        const Ref<GameObject> found = ScenePath::FindByPathOrName(*text);
        const Ref<Splines::Spline> spline =
            found ? found->GetComponent<Splines::Spline>() : Ref<Splines::Spline>();
        // The text is passed on only when an object was found. An object without a spline
        // component still passes its text, but with an empty spline reference.
        InspectorChange change{object, follower, member, found ? &value : nullptr, spline};
        if (!sync.ChangeInspector(networkObject, change)) return;
        // Goes around ChangeProperty because the received value is a text while the member holds a
        // spline reference; an empty reference clears it.
        SetSpline(*follower, spline);
        return;
    }
    if (!sync.ChangeInspector(networkObject, InspectorChange{object, follower, member, &value, {}})) return;
    sync.ChangeProperty(follower, std::string(member), value);
}

}  // namespace Orvex::MP
