#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

// The bloom effect's settings: bright parts of the image glow.
struct Bloom {
    bool active = true;
    float intensity = 0.0f;
    float scatter = 0.7f;
    float threshold = 0.9f;
    Color tint{1, 1, 1, 1};

    static void Reflect(TypeBuilder<Bloom>& type);
};

// Post-processing effects applied to cameras that render post-processing, weighted by `weight`.
class PostProcessVolume final : public Behaviour {
public:
    PostProcessVolume() { SetFrameSteps(FrameSteps::None); }
    bool isGlobal = true;
    float weight = 1.0f;
    float priority = 0.0f;
    Bloom bloom;

    static void Reflect(TypeBuilder<PostProcessVolume>& type);
};
