/*
 * Rebuilds, for one camera, the set of renderer ids to leave out, which Hides then answers from.
 * Each Choose starts from nothing, so the answers hold for the camera and groups of the last call.
 */
#include "engine/platform/LodCulling.h"

#include <algorithm>

#include "engine/render/LODGroup.h"
#include "engine/render/Renderer.h"

void LodCulling::Choose(const Camera& camera, const std::vector<Ref<LODGroup>>& groups) {
    hidden.clear();
    for (const Ref<LODGroup>& handle : groups) {
        const LODGroup* group = handle.Get();
        if (group == nullptr || !group->isActiveAndEnabled()) continue;
        const int level = group->ActiveLevel(camera);
        const std::vector<LOD>& lods = group->GetLODs();
        shown.clear();
        // A negative level shows nothing, so the loop below hides every renderer of the group.
        if (level >= 0)
            for (const Ref<Renderer>& r : lods[std::size_t(level)].renderers)
                if (r) shown.push_back(r->GetInstanceID());
        for (std::size_t i = 0; i < lods.size(); ++i) {
            if (int(i) == level) continue;
            for (const Ref<Renderer>& r : lods[i].renderers) {
                if (!r) continue;
                const std::int32_t id = r->GetInstanceID();
                if (std::find(shown.begin(), shown.end(), id) == shown.end()) hidden.insert(id);
            }
        }
    }
}
