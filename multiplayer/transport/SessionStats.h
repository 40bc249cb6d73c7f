#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace Orvex::MP {

// The summary that comes with a session list.
struct SessionStats {
    std::int32_t sessionCount = 0;
    std::map<std::string, std::int32_t> sessionTypes;  // sessions per type
    std::int32_t sessionPassword = 0;
    std::int32_t sessionHidden = 0;
    std::int32_t sessionAvailable = 0;
};

}  // namespace Orvex::MP
