/*
 * Evaluates a curve through keyframes by cubic Hermite interpolation, and edits its keys. The keys
 * are kept sorted by time with no two at the same time; the binary searches and the division by a
 * segment's length rely on that. Outside the first and last key the curve holds the end values.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> newKeys) {
    // The sort is stable and unique keeps the first of equals, so of several keys given for one
    // time the earliest in the input wins.
    std::stable_sort(newKeys.begin(), newKeys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    newKeys.erase(std::unique(newKeys.begin(), newKeys.end(),
                              [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                  newKeys.end());
    keys = std::move(newKeys);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so they give a single key with the start value.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    // From (0, 0) to (2, 10) the slope is 5. With it on both inner tangents the cubic becomes a
    // straight line; the outer tangents are not used, as Evaluate clamps there.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    // Flat tangents at both ends make a slow start and stop: from 0 to 1, a quarter of the way
    // gives 0.15625 and half gives 0.5.
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // NaN fails both range tests below, and the search would then return the end iterator, so it
    // is caught first.
    if (std::isnan(time)) return keys.front().value;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The segment whose end is the first key after time.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    // The range tests leave time strictly between the first and last key, so both neighbours
    // exist.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // An infinite tangent on either side makes a step: the left value holds until the time of the
    // right key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time, while s runs from 0 to 1, hence the factor span. For the line
    // from (0, 0) to (2, 10) at time 1, s is 0.5 and the terms are 0 + 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe(time, value));
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    // A taken time is refused with -1 and the existing key stays as it was.
    if (at != keys.end() && at->time == key.time) return -1;
    const auto inserted = keys.insert(at, key);
    return static_cast<int>(inserted - keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    // Clashes are looked for before the erase, so a refused move loses no key. The key's own time
    // is allowed, which lets a value change in place.
    for (int i = 0; i < Length(); ++i) {
        if (i != index && keys[i].time == key.time) return -1;
    }
    keys.erase(keys.begin() + index);
    // The index can change: with keys at 0, 1 and 2, moving index 0 to time 1.5 returns 1.
    return AddKey(key);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    // A bad index yields this shared default key, so the returned reference is valid even on an
    // empty curve.
    static const Keyframe none;
    return index >= 0 && index < Length() ? keys[static_cast<std::size_t>(index)] : none;
}

void AnimationCurve::RemoveKey(int index) {
    // An index out of range is ignored; removing a key cannot break the order of the rest.
    if (index >= 0 && index < Length()) keys.erase(keys.begin() + index);
}
