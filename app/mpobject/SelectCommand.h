#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace Orvex::MP {

// The object tool's view of the scene pass's object selectors, on the loaded scenes:
//
//   select
//
// runs one scene pass (the local player accepted, server id 1) with every selector of the loaded
// scenes in hierarchy-path order (equal paths in creation order) and prints, per selector in that
// order, "selector N PATH" (with its description, and "inactive" when it is off), then the objects
// it gives a networked object ("add PATH") and those it takes one from ("remove PATH"), each under
// the first selector that picked it, exclusion winning; an object whose own networked object was
// placed by hand is marked, since selectors leave that one alone. Then "registered" and the
// hierarchy paths of the registered objects in registration order.
// Returns the exit status: 0 done, 2 a usage error.
int RunSelectCommand(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace Orvex::MP
