#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::MP {

class NetworkPackage;

// One received run on its way through the dispatcher: the transport's name ("tcp" or "udp"), its
// codec, the bytes (owned by the item) and the connection generation they arrived on. A run of an
// older generation is dropped unread: it must never meet the vocabulary of a newer connection.
struct CommandProcessQueueItem {
    std::string connType;
    std::shared_ptr<NetworkPackage> xxxNetworkPackage;
    std::vector<std::uint8_t> package;
    std::uint64_t generation = 0;
};

}  // namespace Orvex::MP
