/*
 * Lengths, text and float-to-grid conversion for integer vectors, with each component converted on
 * its own through Mathf.
 */
#include "engine/core/Vector2Int.h"

#include <cmath>

float Vector2Int::Magnitude() const {
    return std::sqrt(static_cast<float>(SqrMagnitude()));
}

std::string Vector2Int::ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The difference is taken in int, so nearby cells far from the origin keep their exact offset.
float Vector2Int::Distance(Vector2Int a, Vector2Int b) {
    return (a - b).Magnitude();
}

Vector2Int Vector2Int::FloorToInt(Vector2 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
}
Vector2Int Vector2Int::CeilToInt(Vector2 v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)};
}
Vector2Int Vector2Int::RoundToInt(Vector2 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
}
