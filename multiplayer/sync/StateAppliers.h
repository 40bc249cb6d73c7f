#pragma once
#include "engine/core/Result.h"
#include "engine/scene/Ref.h"
#include "multiplayer/transport/InspectorChange.h"
#include "multiplayer/transport/NetValue.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

class GameObject;

namespace Orvex::MP {

class MemberAccess;

// Applies a peer's rigid-body or spline-follower state to the local copy of a networked object.
//
// - Whole states: only the keys of the documents are applied (anything else in the object is
//   ignored), in the object's order, each after the change-veto hook agrees, through by-name access
//   (members registered for the network only). Velocities are passed over. A centre of mass or an
//   inertia tensor that the same document says the physics engine computes is passed over too, so
//   applying it does not switch the automatic computation off.
// - Follower positions apply only for the position mode the document carries; "Spline" is applied
//   first, by hierarchy path or name (none found: no spline).
// - A member that does not convert is skipped (logged once by the access layer); the rest apply.
// - Main thread. Nothing happens without the component.
class StateAppliers {
public:
    using Inspector = std::function<bool(const InspectorChange&)>;

    static void GameObjectNetworkData_Rigidbody_MultiSetData(MemberAccess& access, Ref<GameObject> object,
                                                             const nlohmann::json& members,
                                                             const Inspector& inspector);
    static void GameObjectNetworkData_Rigidbody_MultiSetData(MemberAccess& access, Ref<GameObject> object,
                                                             const nlohmann::ordered_json& members,
                                                             const Inspector& inspector);
    static void GameObjectNetworkData_SplineController_MultiSetData(MemberAccess& access,
                                                                    Ref<GameObject> object,
                                                                    const nlohmann::json& members,
                                                                    const Inspector& inspector);
    static void GameObjectNetworkData_SplineController_MultiSetData(MemberAccess& access,
                                                                    Ref<GameObject> object,
                                                                    const nlohmann::ordered_json& members,
                                                                    const Inspector& inspector);
    // One follower setting by its document key: the enumerations from a member name or a declared
    // number, a position only in its own mode, "Spline" by path or name. Other keys change nothing.
    static Result<void> GameObjectNetworkData_SplineController_SingleSetData(MemberAccess& access,
                                                                             Ref<GameObject> object,
                                                                             std::string_view key,
                                                                             const NetValue& value);
};

}  // namespace Orvex::MP
