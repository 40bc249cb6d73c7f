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

// The colour grading's settings, neutral at their defaults.
struct ColorAdjustments {
    bool active = true;
    float postExposure = 0.0f;  // stops: the image is multiplied by 2 to this power
    float contrast = 0.0f;      // -100 .. 100: spreads the colours from or towards mid grey
    float saturation = 0.0f;    // -100 (grey) .. 100: away from or towards the colour's luminance
    Color colorFilter{1, 1, 1, 1};

    static void Reflect(TypeBuilder<ColorAdjustments>& type);
};

// The effects the window's post-processing draws with, blended from the volumes.
struct PostProcessValues {
    Bloom bloom;
    ColorAdjustments colorAdjustments;
    // True when any effect changes the picture.
    bool Changes() const;
};

// Post-processing effects applied to cameras that render post-processing, weighted by `weight`.
// Active volumes blend in order of priority (lowest first): each moves the values from the
// neutral ones (no bloom, no adjustment) towards its own by its weight (clamped to 0..1); an
// inactive effect of a volume takes no part. Volumes are global here: the drawing has no volume
// shapes to be inside of.
class PostProcessVolume final : public Behaviour {
public:
    PostProcessVolume() { SetFrameSteps(FrameSteps::None); }
    bool isGlobal = true;
    float weight = 1.0f;
    float priority = 0.0f;
    Bloom bloom;
    ColorAdjustments colorAdjustments;

    // What the active volumes of the loaded scenes blend to.
    static PostProcessValues Blended();

    static void Reflect(TypeBuilder<PostProcessVolume>& type);
};
