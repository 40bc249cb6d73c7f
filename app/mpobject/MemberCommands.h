#pragma once
#include "engine/scene/SceneData.h"

#include <ostream>
#include <string>
#include <vector>

namespace Orvex::MP {

// The object tool's commands on rigid-body and spline-follower state, run on a loaded scene:
//
//   state <object>                            the object's "rigidbody" and "splineController"
//                                             documents, each with its whole-state hash and every
//                                             member's command, name and hash in table order
//   set <object> <component> <member> <value> [<type>]
//                                             changes one member by name as a peer's command would:
//                                             only members open to the network, the value converted
//                                             to the member's type; a refusal is shown with its reason
//
// <object> is a hierarchy path ("Roads/Bus") or a name; <component> a registered type name
// ("Rigidbody", "Splines.SplineFollower") or its last part ("SplineFollower"). <value> is read as
// JSON when it parses (3, 2.5, true, {"x":1,"y":0,"z":0,"type":"Vector3"}), else as a text; <type>
// names a packet type ("float", "Vector3") to read it as. The registry must hold the scene's types.
// Returns the exit status: 0 done, 1 not found or refused, 2 a usage error.
int RunMemberCommand(const SceneDataResult& scene, const std::vector<std::string>& arguments,
                     std::ostream& out);

}  // namespace Orvex::MP
