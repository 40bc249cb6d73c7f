#pragma once
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Orvex::MP {

class NetworkPackageWriter;

// The queue of commands waiting for one transport's next packet. Filled from the main thread and
// from the thread processing a received run; drained on the main thread.
//
// - An entry keeps the command, the object id and a copy of the value together; entries leave in the
//   order queued, all at once.
// - The lock is held only to append one entry or to take all of them; the entries are written into
//   the packet after it is released, so an entry queued during a drain waits for the next one.
class OutgoingCommandQueue {
public:
    struct Entry {
        std::string command;
        std::int32_t objectId = 0;
        NetValue value;
    };

    void Add(std::string command, std::int32_t objectId, NetValue value);
    // Two entries that stay next to each other (a routing entry and its command).
    void AddPair(Entry first, Entry second);
    // Takes every entry, in order.
    std::vector<Entry> TakeAll();
    // Takes every entry and adds each to the writer's packet as an ordinary command; the count.
    std::size_t DrainInto(NetworkPackageWriter& writer);
    std::size_t Count() const;

private:
    mutable std::mutex lock;
    std::vector<Entry> entries;
};

}  // namespace Orvex::MP
