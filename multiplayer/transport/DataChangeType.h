#pragma once

namespace Orvex::MP {

// The kind of a change of shared data.
enum class DataChangeType { Insert = 0, Update = 1, Delete = 2 };

}  // namespace Orvex::MP
