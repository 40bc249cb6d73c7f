#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Orvex::MP {

class MultiPlayer;

// The main thread's side of the server's object-data index tables, which the receive thread writes:
// every access takes the session lock.
class ObjectDataIndex {
public:
    // The server's index of the object's key; none while it has not been announced.
    static std::optional<std::int32_t> Find(MultiPlayer& mp, std::int32_t instanceId,
                                            const std::string& name);
    // Forgets the object's table: a destroyed object's indexes are never read again.
    static void Drop(MultiPlayer& mp, std::int32_t instanceId);
};

}  // namespace Orvex::MP
