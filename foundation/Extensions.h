/*
 * Builds a copy of a vector in which each component given replaces the old one and each component
 * left out falls back to it through value_or. The vector is taken by value, so the caller's own is
 * unchanged.
 */
#pragma once
#include <optional>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace Orvex {

// Copies of vectors with some components replaced: With(v, std::nullopt, 5.0f) keeps x, sets y.
class Extensions {
public:
    static Vector2 With(Vector2 vector, std::optional<float> x = std::nullopt,
                        std::optional<float> y = std::nullopt) {
        return {x.value_or(vector.x), y.value_or(vector.y)};
    }
    static Vector3 With(Vector3 vector, std::optional<float> x = std::nullopt,
                        std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt) {
        return {x.value_or(vector.x), y.value_or(vector.y), z.value_or(vector.z)};
    }
    // An explicit zero counts as given: With({1, 2, 3, 4}, std::nullopt, std::nullopt, 0.0f)
    // yields {1, 2, 0, 4}.
    static Vector4 With(Vector4 vector, std::optional<float> x = std::nullopt,
                        std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt,
                        std::optional<float> w = std::nullopt) {
        return {x.value_or(vector.x), y.value_or(vector.y), z.value_or(vector.z), w.value_or(vector.w)};
    }
};

}  // namespace Orvex
