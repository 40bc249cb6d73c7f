#pragma once
#include <vector>

#include "engine/core/Keyframe.h"

// A value over time through keyframes joined by cubic Hermite segments. Outside the keys the curve
// holds the first or last value; an empty curve reads 0. An infinite tangent makes a step.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; of keys with equal times the first is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-curve with flat ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    // Inserts a key in time order with flat tangents; returns its index, or -1 when a key already
    // has that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key index by key (re-sorted); returns the key's new index, or -1 when the index is
    // out of range or another key has the new time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    void ClearKeys() { keys.clear(); }

    const std::vector<Keyframe>& Keys() const { return keys; }
    void SetKeys(std::vector<Keyframe> newKeys);
    int Length() const { return static_cast<int>(keys.size()); }
    // Key by index; an out-of-range index reads a default key.
    const Keyframe& operator[](int index) const;

private:
    std::vector<Keyframe> keys;
};
