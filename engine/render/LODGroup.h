#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Camera;
class Renderer;

// One level of detail: shown while the object covers at least this share of the screen height.
struct LOD {
    float screenRelativeTransitionHeight = 0.0f;
    std::vector<Ref<Renderer>> renderers;
};

// Chooses which renderers of an object draw by how large it appears on screen.
// - The object's screen height is `size` (times its largest world scale) over the height the
//   camera sees at the object's distance (its frustum's at that depth; an orthographic camera's
//   2 x orthographicSize), times the quality settings' lodBias.
// - The first level whose transition height that reaches is shown; smaller than the last level's,
//   none is. Levels below the quality settings' maximumLODLevel are skipped for it.
// - `ForceLOD(i)` shows level i whatever the distance; -1 gives the choice back.
// A renderer of the shown level draws even if another level lists it too; a drawing backend asks
// `ActiveLevel` per camera, the renderers' own state is untouched.
class LODGroup final : public Behaviour {
public:
    LODGroup() { SetFrameSteps(FrameSteps::None); }
    const std::vector<LOD>& GetLODs() const { return lods; }
    void SetLODs(std::vector<LOD> values) { lods = std::move(values); }
    int lodCount() const { return int(lods.size()); }
    // -1 lets the group choose; 0.. forces that level.
    void ForceLOD(int index) { forcedLevel = index; }
    int ForcedLOD() const { return forcedLevel; }
    void RecalculateBounds() {}
    float size = 1.0f;
    bool animateCrossFading = false;

    // The share of the camera's screen height the object covers, before the LOD bias.
    float ScreenRelativeHeight(const Camera& camera) const;
    // The level this camera shows, or -1 for none.
    int ActiveLevel(const Camera& camera) const;

    static void Reflect(TypeBuilder<LODGroup>& type);

private:
    std::vector<LOD> lods;
    int forcedLevel = -1;
};
