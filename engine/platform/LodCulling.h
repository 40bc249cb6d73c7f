#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/scene/Ref.h"

class Camera;
class LODGroup;

// Which renderers one camera leaves out for their LOD groups: those of every level but the one
// the group shows to it (LODGroup::ActiveLevel), unless the shown level lists them too.
class LodCulling {
public:
    void Choose(const Camera& camera, const std::vector<Ref<LODGroup>>& groups);
    bool Hides(std::int32_t rendererId) const { return !hidden.empty() && hidden.contains(rendererId); }

private:
    std::unordered_set<std::int32_t> hidden;
    std::vector<std::int32_t> shown;
};
