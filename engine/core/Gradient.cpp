/*
 * Samples a colour over time from two independent key lists, one for colour and one for alpha.
 * SetKeys clamps and sorts both lists, and Evaluate depends on that order when it searches for the
 * two keys around a time.
 */
#include "engine/core/Gradient.h"

#include <algorithm>
#include <utility>

namespace {

// Value at t of keys sorted by time, blended or stepped; fallback when there are none.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // A number that gets past both returns lies strictly between the first and last times, so at
    // least two keys exist and the search stops in range.
    size_t next = 1;
    while (next < keys.size() && keys[next].time < t) ++next;
    const Key& a = keys[next - 1];
    const Key& b = keys[next];
    // Fixed mode takes the later key: with keys at 0, 0.5 and 1, a time of 0.3 gives the one at
    // 0.5.
    if (mode == GradientMode::Fixed) return get(b);
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& key : colors) key.time = Mathf::Clamp01(key.time);
    for (auto& key : alphas) key.time = Mathf::Clamp01(key.time);
    // Stable, so keys that share a time keep the caller's order, which decides the direction of a
    // hard jump.
    std::stable_sort(colors.begin(), colors.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

Color Gradient::Evaluate(float time) const {
    const float t = Mathf::Clamp01(time);
    Color color = Sample(colorKeys, t, mode, Color::white, [](const GradientColorKey& k) { return k.color; });
    // Replaces whatever alpha the colour keys carried.
    color.a = Sample(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return color;
}
