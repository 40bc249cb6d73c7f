/*
 * Turns a time into a pose: SampleAnimation folds the time by wrap mode, KeySpan finds the
 * surrounding keys of each curve, and the blended values are written to the target transforms. The
 * clip itself is not changed, so players keep their own time.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {
// The key index before `seconds` and the share of the way to the next key.
void KeySpan(const std::vector<float>& times, float seconds, std::size_t& index, float& share) {
    // Finds the first key later than `seconds`, so a time exactly on a key belongs to that key
    // with share 0. For keys 0, 1, 3 and time 2, the index is 1 and the share 0.5. The caller
    // rules out an empty list.
    const auto next = std::upper_bound(times.begin(), times.end(), seconds);
    if (next == times.begin()) {
        index = 0, share = 0.0f;
        return;
    }
    index = std::size_t(next - times.begin()) - 1;
    if (next == times.end()) {
        share = 0.0f;
        return;
    }
    const float span = *next - times[index];
    share = span > 0.0f ? (seconds - times[index]) / span : 0.0f;
}
}  // namespace

void AnimationClip::SampleAnimation(GameObject& root, float seconds) const {
    float t = seconds;
    if (length > 0.0f && wrapMode == WrapMode::Loop) t = std::fmod(std::max(t, 0.0f), length);
    if (length > 0.0f && wrapMode == WrapMode::PingPong) {
        // One round trip lasts twice the length: with length 2, time 3 is past the turn and
        // becomes 4 - 3 = 1.
        const float turn = std::fmod(std::max(t, 0.0f), 2.0f * length);
        t = turn > length ? 2.0f * length - turn : turn;
    }
    const Ref<Transform> base = root.transform();
    if (!base) return;
    for (const TransformCurve& curve : curves) {
        if (curve.times.empty()) continue;
        const Ref<Transform> target = curve.path.empty() ? base : base->Find(curve.path);
        if (!target) continue;
        std::size_t i = 0;
        float share = 0.0f;
        KeySpan(curve.times, t, i, share);
        // At the last key there is no next one, so both indices name it.
        const std::size_t j = std::min(i + 1, curve.times.size() - 1);
        if (curve.localRotations.size() == curve.times.size())
            target->SetLocalRotation(
                Quaternion::Slerp(curve.localRotations[i], curve.localRotations[j], share));
        if (curve.localPositions.size() == curve.times.size())
            target->SetLocalPosition(Vector3::Lerp(curve.localPositions[i], curve.localPositions[j], share));
    }
}
