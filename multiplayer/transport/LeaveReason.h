#pragma once

namespace Orvex::MP {

// Why a player left the session; the member name travels as text.
enum class LeaveReason { Null = 0, Kick = 1, Disconnect = 2, Timeout = 3, NetworkProblem = 4 };

}  // namespace Orvex::MP
