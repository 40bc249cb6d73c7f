#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace Orvex::MP {

// The object tool's pattern check: `like PATTERN TEXT` prints "match" or "no match" as object
// selectors and modification rules would decide. Returns 0 for a match, 1 for none, 2 a usage
// error.
int RunLikeCommand(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace Orvex::MP
