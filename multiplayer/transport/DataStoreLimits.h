#pragma once
#include <cstddef>

namespace Orvex::MP {

// The data store's limits, read from the settings when used. Values out of range read as the
// defaults, so no setting can turn a limit off.
struct DataStoreLimits {
    int transferSeconds = 30;              // multiplayer.dataStore.transferSeconds: one upload or download
    std::size_t maxBodyBytes = 16u << 20;  // multiplayer.dataStore.maxBodyBytes: a batch or a reply

    // Nesting of a batch: the batch, its entries; the values travel as texts inside them.
    static constexpr int MaxReplyDepth = 4;
    // Attempts of one upload or download before it is given up.
    static constexpr int MaxAttempts = 6;

    static DataStoreLimits Read();
};

}  // namespace Orvex::MP
