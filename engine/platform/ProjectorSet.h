#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

class Texture;

// The frame's enabled projectors with a material, nearest the camera first, at most Max: each
// one's world-to-frustum matrix (clip space of its own frustum), its texture ("_MainTex", or none
// for a plain coloured frustum) and colour ("_Color", white when unset), and whether it lays a
// decal or adds light (see Projector).
class ProjectorSet {
public:
    static constexpr int Max = 4;

    struct Source {
        Matrix4x4 worldToClip;
        const Texture* texture;  // valid during the frame
        Color color;
        bool decal;
        std::uint32_t ignoreLayers;
    };

    void Gather(Vector3 eye);
    const std::vector<Source>& sources() const { return chosen; }

private:
    std::vector<std::pair<float, Source>> found;
    std::vector<Source> chosen;
};
