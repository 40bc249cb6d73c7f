/*
 * Gathers stateless helpers for comparing lists, mapping numbers and angles, scaling boxes,
 * setting rectangle edges and changing letter case. Range and angle work is passed on to Utils,
 * and ToTitle builds on ToUpperFirst; the others stand alone. The rectangle setters ignore an
 * empty reference.
 */
#include "foundation/ExtensionMethods.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Invariant.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "foundation/Utils.h"

namespace Orvex {

bool ExtensionMethods::IsSameList(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    // Sorting copies makes order irrelevant while repeats still count: {a, a, b} and {a, b, b}
    // differ.
    std::vector<std::string> sortedA = a, sortedB = b;
    std::sort(sortedA.begin(), sortedA.end());
    std::sort(sortedB.begin(), sortedB.end());
    return sortedA == sortedB;
}

float ExtensionMethods::Remap(float value, float from1, float to1, float from2, float to2) {
    return Utils::ScaleRange(value, from1, to1, from2, to2);
}

Vector3 ExtensionMethods::SumValues(Vector3 vector, float xValue, float yValue, float zValue) {
    return {vector.x + xValue, vector.y + yValue, vector.z + zValue};
}

std::string ExtensionMethods::GetHierarchyPath(Ref<Transform> target) {
    std::vector<std::string> names;
    // Names are gathered from the target up to the root, then appended in reverse. An empty target
    // gives the scene name alone.
    for (Ref<Transform> at = target; at; at = at->parent()) names.push_back(at->name());
    std::string path = SceneManager::GetActiveScene().name();
    for (auto name = names.rbegin(); name != names.rend(); ++name) path += "/" + *name;
    return path;
}

float ExtensionMethods::Clamp0360(float angle) {
    return Utils::FixRotationDegrees(angle, Utils::RotationRange::ZeroTo360);
}

float ExtensionMethods::RoundRange(float value, float roundDownRange, float roundUpRange) {
    const float whole = std::trunc(value);
    const float fraction = value - whole;
    if (fraction <= roundDownRange) return whole - 1.0f;
    if (fraction >= roundUpRange) return whole + 1.0f;
    return value;
}

float ExtensionMethods::GetValueOfVector3(Vector3 vector) {
    if (vector.x != 0.0f) return vector.x;
    if (vector.y != 0.0f) return vector.y;
    if (vector.z != 0.0f) return vector.z;
    return 0.0f;
}

int ExtensionMethods::GetRandomValueExcludingN(int n, int minInclusive, int maxExclusive) {
    int result = Random::Range(minInclusive, maxExclusive);
    // With n = 5 and a range of 1 to 6 exclusive, a draw of 5 becomes 6, which is past the end and
    // wraps to 1.
    if (result == n) ++result;
    if (result >= maxExclusive) result = minInclusive;
    return result;
}

std::pair<Vector3, Vector3> ExtensionMethods::ScaleAround(Vector3 position, Vector3 size,
                                                          Vector3 referencePoint, Vector3 scaleFactor) {
    // The offset from the reference point grows by the same ratio as the size. On one axis,
    // position 10, reference 4, size 2 and factor 3 give size 6 and position 4 + 6 * 6 / 2 = 22.
    // The old size is a divisor, so it must not be zero on any axis.
    const Vector3 newSize = Vector3::Scale(size, scaleFactor);
    const Vector3 offset = position - referencePoint;
    const Vector3 newPosition{referencePoint.x + offset.x * newSize.x / size.x,
                              referencePoint.y + offset.y * newSize.y / size.y,
                              referencePoint.z + offset.z * newSize.z / size.z};
    return {newSize, newPosition};
}

void ExtensionMethods::SetLeft(Ref<RectTransform> rt, float left) {
    if (rt) rt->SetOffsetMin({left, rt->offsetMin().y});
}

void ExtensionMethods::SetRight(Ref<RectTransform> rt, float right) {
    // The offset is negated so that a positive value insets the edge: right = 20 stores -20, and
    // the top part is kept.
    if (rt) rt->SetOffsetMax({-right, rt->offsetMax().y});
}

void ExtensionMethods::SetTop(Ref<RectTransform> rt, float top) {
    if (rt) rt->SetOffsetMax({rt->offsetMax().x, -top});
}

void ExtensionMethods::SetBottom(Ref<RectTransform> rt, float bottom) {
    if (rt) rt->SetOffsetMin({rt->offsetMin().x, bottom});
}

void ExtensionMethods::SetRectOffsets(Ref<RectTransform> rt, Vector4 offsets) {
    if (!rt) return;
    // Offsets (10, 20, 30, 40) give a minimum of (10, 40) and a maximum of (-20, -30).
    rt->SetOffsetMin({offsets.x, offsets.w});
    rt->SetOffsetMax({-offsets.y, -offsets.z});
}

std::string ExtensionMethods::ToUpperFirst(const std::string& text, bool toLowerOthers) {
    if (text.empty()) return text;
    const std::string lowered = Invariant::ToLower(text);
    std::string result = Invariant::ToUpper(std::string_view(lowered).substr(0, 1));
    // "hELLO" becomes "Hello" with toLowerOthers and "HELLO" without it.
    result += toLowerOthers ? lowered.substr(1) : text.substr(1);
    return result;
}

std::string ExtensionMethods::ToTitle(const std::string& text) {
    std::string result = text;
    for (const std::string& word : Invariant::Split(text, ' ')) {
        // Spaces in a row give empty words, which have nothing to replace.
        if (word.empty()) continue;
        // Each pass works on the result of the one before: "big red" becomes "Big red", then "Big
        // Red". The spacing is kept because the text is never rejoined from its words.
        result = Invariant::Replace(result, word, ToUpperFirst(word, true));
    }
    return result;
}

}  // namespace Orvex
