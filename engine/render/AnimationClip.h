#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Object.h"

enum class WrapMode : std::uint8_t { Once, Loop, PingPong, ClampForever };

// A recorded animation: its length and how it repeats. Headless there are no curves to sample;
// players keep the clip's time so game code and tests can read and scrub it.
class AnimationClip final : public Object {
public:
    AnimationClip() = default;
    static Ref<AnimationClip> Create(std::string name, float lengthSeconds,
                                     WrapMode wrapMode = WrapMode::Once, float frameRate = 30.0f);
    float length = 1.0f;      // seconds
    float frameRate = 30.0f;  // frames per second
    WrapMode wrapMode = WrapMode::Once;
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
};
