#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Renderer;

// One level of detail: shown while the object covers at least this share of the screen height.
struct LOD {
    float screenRelativeTransitionHeight = 0.0f;
    std::vector<Ref<Renderer>> renderers;
};

// Chooses which renderers of an object draw by how large it appears on screen.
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

    static void Reflect(TypeBuilder<LODGroup>& type);

private:
    std::vector<LOD> lods;
    int forcedLevel = -1;
};
