#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/scene/Ref.h"

class RectTransform;
class Transform;

namespace Orvex {

// The game's list, angle, range, rectangle and text helpers.
class ExtensionMethods {
public:
    // Same length and the same texts once both are sorted; the inputs are not changed.
    static bool IsSameList(const std::vector<std::string>& a, const std::vector<std::string>& b);
    // As Utils::ScaleRange: not clamped.
    static float Remap(float value, float from1, float to1, float from2, float to2);
    static Vector3 SumValues(Vector3 vector, float xValue, float yValue, float zValue);
    // "<active scene>/<root>/.../<target>".
    static std::string GetHierarchyPath(Ref<Transform> target);
    // As Utils::FixRotationDegrees with ZeroTo360.
    static float Clamp0360(float angle);
    // With t the value truncated toward zero and f its fraction: t - 1 when f <= roundDownRange,
    // t + 1 when f >= roundUpRange, else the value unchanged.
    static float RoundRange(float value, float roundDownRange, float roundUpRange);
    // The first non-zero of x, y, z; else 0.
    static float GetValueOfVector3(Vector3 vector);
    // Moves the item at oldIndex to newIndex of the shortened list; out-of-range indices change nothing.
    template <class T>
    static std::vector<T>& MoveIndexOfItem(std::vector<T>& list, int oldIndex, int newIndex);
    // A draw from minInclusive..maxExclusive-1 that skips n (n + 1, wrapping to minInclusive).
    static int GetRandomValueExcludingN(int n, int minInclusive, int maxExclusive);
    // (new size, new position) after scaling a box about a reference point.
    static std::pair<Vector3, Vector3> ScaleAround(Vector3 position, Vector3 size, Vector3 referencePoint,
                                                   Vector3 scaleFactor);
    static void SetLeft(Ref<RectTransform> rt, float left);
    static void SetRight(Ref<RectTransform> rt, float right);
    static void SetTop(Ref<RectTransform> rt, float top);
    static void SetBottom(Ref<RectTransform> rt, float bottom);
    // offsets: x left, y right, z top, w bottom.
    static void SetRectOffsets(Ref<RectTransform> rt, Vector4 offsets);
    // The first character upper-cased, the rest lower-cased when toLowerOthers. "" stays "".
    static std::string ToUpperFirst(const std::string& text, bool toLowerOthers = false);
    // Each word (split at single spaces) replaced everywhere in the text by ToUpperFirst(word, true).
    static std::string ToTitle(const std::string& text);
};

template <class T>
std::vector<T>& ExtensionMethods::MoveIndexOfItem(std::vector<T>& list, int oldIndex, int newIndex) {
    const int count = static_cast<int>(list.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count - 1) return list;
    T item = std::move(list[oldIndex]);
    list.erase(list.begin() + oldIndex);
    list.insert(list.begin() + newIndex, std::move(item));
    return list;
}

}  // namespace Orvex
