#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include "engine/scene/Object.h"

enum class WrapMode : std::uint8_t { Once, Loop, PingPong, ClampForever };

class GameObject;

// A recorded animation: its length, how it repeats, and keyed local poses of the transforms below
// the object that plays it (bones). Players keep the clip's time; `SampleAnimation` poses the
// transforms at a time, interpolating between keys (rotations by slerp) and holding the first and
// last keys outside them.
class AnimationClip final : public Object {
public:
    // The keys of one transform, found by its path below the playing object ("" is the object).
    // A key list may be empty (that part of the pose is left alone); otherwise as long as `times`.
    struct TransformCurve {
        std::string path;
        std::vector<float> times;  // seconds, rising
        std::vector<Quaternion> localRotations;
        std::vector<Vector3> localPositions;
    };
    std::vector<TransformCurve> curves;
    // Poses the transforms below `root` as the clip has them at `seconds`.
    void SampleAnimation(GameObject& root, float seconds) const;

    AnimationClip() = default;
    static Ref<AnimationClip> Create(std::string name, float lengthSeconds,
                                     WrapMode wrapMode = WrapMode::Once, float frameRate = 30.0f);
    float length = 1.0f;      // seconds
    float frameRate = 30.0f;  // frames per second
    WrapMode wrapMode = WrapMode::Once;
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
};
