#pragma once
#include "multiplayer/sync/XYZBooleans.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::MP {

class NetworkObject;

// What the always-present part of an object's description was built from, taken when the change
// pass last described it, so that a later pass can tell an object whose description cannot have
// changed without building and comparing it.
//
// - Engine state by stamps: the names, parents and sibling order its path, ancestors and sibling
//   index come from (Transform::PlaceStamp), and its synchronisation settings
//   (NetworkObjectSpecs::ChangeStamp).
// - What has no stamp by value: the axis records (changed in place), the selector status, the
//   config's name and the names of the volumes the object is inside.
// - An object with a source (template or asset) is never taken as unchanged: its source keys read
//   the layer's template lists, which have no stamp.
class DescriptionInputs {
public:
    // True when Take ran and nothing the description reads changed since.
    bool Unchanged(const NetworkObject& object) const;
    void Take(const NetworkObject& object);
    // Forgets what was taken (the remembered description was replaced).
    void Clear() { taken = false; }

private:
    bool taken = false;
    std::uint64_t hierarchyAt = 0;  // Transform::HierarchyClock() at Take
    std::uint64_t specsAt = 0;      // NetworkObjectSpecs::Clock() at Take
    std::array<XYZBooleans, 3> axes{};
    bool selectorStatus = false;
    std::string configName;
    std::vector<std::string> triggerNames;
    std::vector<std::string> stopNames;
};

}  // namespace Orvex::MP
