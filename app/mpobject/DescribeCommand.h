#pragma once
#include "engine/scene/SceneData.h"

#include <ostream>
#include <string>
#include <vector>

namespace Orvex::MP {

// The object tool's view of what announces an object to the session server, on a loaded scene:
//
//   describe <path> [--rename NAME] [--parent PATH|--root] [--origin X,Y,Z]
//
// prints the "GameObject-New" value of the networked object at the hierarchy path <path> (with the
// registration pass's additions). With an edit it then applies it and prints the registration
// pass's "GameObject-Change" (the keys that differ from the announcement) and the synchronisation
// step's message for that edit. --origin sets this device's floating-origin offset.
// Returns the exit status: 0 done, 1 not found, 2 a usage error.
int RunDescribeCommand(const SceneDataResult& scene, const std::vector<std::string>& arguments,
                       std::ostream& out);

}  // namespace Orvex::MP
