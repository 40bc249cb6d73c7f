#pragma once

namespace Orvex::MP {

// Which notice of the server status a text and link belong to.
enum class ServerStatusType { Info = 0, Update = 1 };

}  // namespace Orvex::MP
