#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/ObjectDescription.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::MP {
class MultiPlayer;
class NetworkObject;
class SyncLayer;
}  // namespace Orvex::MP

namespace SyncSceneBench {

constexpr int SceneObjects = 2000;
constexpr int Selectors = 10;
constexpr int RegisteredObjects = 500;

// A headless scene of 2,000 objects (a traffic fleet, trucks with trailers, roads and props, a few
// levels deep) with 10 selectors, on a library component that looks connected: the player is
// ready, the first pass has run, and the 500 objects the selectors registered were confirmed as
// the server's answer would (server id, ready, the id maps), so a periodic pass sends nothing.
//
// It also holds what the baseline computes: every scene object, the pattern lists of the
// selectors' name and path rules already cut, and the children their child rules examine.
struct SceneFixture {
    struct PatternRule {
        std::vector<std::string> patterns;
        bool byPath = false;  // matched against the hierarchy path, else the name
    };
    struct ChildCheck {
        std::size_t rule = 0;  // into childRules
        Ref<GameObject> child;
    };

    Ref<Orvex::MP::MultiPlayer> mp;
    std::shared_ptr<Orvex::MP::SyncLayer> layer;
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Orvex::MP::NetworkObject>> registered;
    std::vector<PatternRule> ownRules;
    std::vector<PatternRule> childRules;
    std::vector<ChildCheck> childChecks;
    Orvex::MP::DescriptionContext context;
};

// Builds the scene on a fresh engine; returns why the scene is not the one described above, or ""
// when it is.
std::string Build(SceneFixture& fixture);

}  // namespace SyncSceneBench
