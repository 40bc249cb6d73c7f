#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace Orvex {
class WorldBuilder;
}

// The world builder's six events as text lines, in the order they were raised.
class EventLog {
public:
    void Listen();
    void Stop();
    // The lines since the last call.
    std::vector<std::string> Take();

private:
    Ref<Orvex::WorldBuilder> builder;
    std::vector<std::uint64_t> ids;
    std::vector<std::string> lines;
};
