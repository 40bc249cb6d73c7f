#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

// The frame's spot and point lights, gathered once, and the ones that light each object: the
// nearest `limit` (at most MaxPerObject) whose range reaches the object's bounding sphere and
// whose culling mask holds its layer. Spot lights also need the sphere inside their cone. Built
// without GL so the choice can be tested and measured alone.
class SceneLights {
public:
    static constexpr int MaxPerObject = 8;

    struct Source {
        Vector3 position;
        Vector3 forward;
        Color color;  // colour times intensity
        float range;
        float cosOuter;  // of half the spot angle; -1 for a point light
        float cosInner;  // where the spot's edge starts to fade
        std::uint32_t cullingMask;
    };

    // Reads the enabled spot and point lights of the active scene objects.
    void Gather();
    const std::vector<Source>& sources() const { return all; }
    // Indices into sources() of the lights for a sphere on `layer`, nearest first.
    const std::vector<int>& For(Vector3 centre, float radius, int layer, int limit);

private:
    std::vector<Source> all;
    std::vector<int> chosen;
    std::vector<std::pair<float, int>> candidates;
};
