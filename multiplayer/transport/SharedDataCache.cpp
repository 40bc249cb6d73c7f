#include "multiplayer/transport/SharedDataCache.h"

namespace Orvex::MP {

void SharedDataCache::Set(std::string_view name, NetValue value) {
    if (const auto known = positions.find(name); known != positions.end()) {
        values[known->second].second = std::move(value);
        return;
    }
    positions.emplace(std::string(name), values.size());
    values.emplace_back(std::string(name), std::move(value));
}

}  // namespace Orvex::MP
