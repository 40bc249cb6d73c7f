/*
 * Lays tyre marks into a fixed-size ring and turns them into one mesh. AddMark converts each
 * contact to object space, links it to the mark named by lastIndex when the two may join, and sets
 * the dirty flag. The mesh is rebuilt from all stored marks when it is next asked for, which
 * LateUpdate does, so several marks laid in one frame cost one rebuild.
 */
#include "engine/vehicle/TireMarksRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {
namespace {
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// The indices and the write position depend on the ring's size, so a new size drops all marks. Two
// is the smallest ring that can hold a quad.
bool TireMarksRenderer::SetMaxMarks(int value) {
    if (!Limits::InRange(value, 2, 65536, "TireMarksRenderer.maxMarks")) return false;
    capacity = value;
    Clear();
    return true;
}

bool TireMarksRenderer::SetMaxSegment(float value) {
    if (!Limits::InRange(value, 0.01f, Limits::MaxLength, "TireMarksRenderer.maxSegment")) return false;
    segment = value;
    return true;
}

// The offset is built into each mark as it is laid, so a change shows on later marks and leaves
// the stored ones where they are.
bool TireMarksRenderer::SetGroundOffset(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "TireMarksRenderer.groundOffset")) return false;
    lift = value;
    return true;
}

void TireMarksRenderer::Awake() {
    Ref<MeshFilter> filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    strip = Mesh::Create(name() + " marks");
    filter->SetMesh(strip);
}

int TireMarksRenderer::AddMark(Vector3 position, Vector3 normal, float pressure, float skid, float width,
                               int lastIndex) {
    const float intensity = std::clamp(pressure, 0.0f, 1.0f) * std::clamp(skid, 0.0f, 1.0f);
    // The negated comparisons also catch NaN, which would pass a plain test for being zero or
    // less.
    if (!(intensity > 0.0f) || !Finite(position) || !Finite(normal) || !(width > 0.0f) ||
        !std::isfinite(width))
        return -1;
    const Transform& t = *transform();
    const Vector3 up =
        normal.SqrMagnitude() > 1e-12f ? t.InverseTransformDirection(normal).Normalized() : Vector3::up;
    Mark mark;
    // The lift is applied in object space, before the distance to the previous mark is measured.
    mark.centre = t.InverseTransformPoint(position) + up * lift;
    mark.intensity = intensity;
    // Joined only to the end of a strip and only over a short gap.
    const bool joins = lastIndex >= 0 && lastIndex < int(marks.size()) && lastIndex != next &&
                       !marks[std::size_t(lastIndex)].joined &&
                       (marks[std::size_t(lastIndex)].centre - mark.centre).Magnitude() <= segment;
    Vector3 along = joins ? mark.centre - marks[std::size_t(lastIndex)].centre : Vector3::forward;
    // A mark that joins nothing, or lies on top of the previous one, gives no direction of travel,
    // so the object's forward axis stands in.
    if (along.SqrMagnitude() < 1e-12f) along = Vector3::forward;
    Vector3 side = Vector3::Cross(up, along);
    // Half the width goes to each side of the centre: 0.2 m wide puts the edges 0.1 m out. When
    // the normal runs along the direction of travel the cross product vanishes, and the object's
    // right axis is used.
    side =
        side.SqrMagnitude() > 1e-12f ? side.Normalized() * (0.5f * width) : Vector3::right * (0.5f * width);
    mark.left = mark.centre - side;
    mark.right = mark.centre + side;
    mark.previous = joins ? lastIndex : -1;
    // Marked as continued so that no second mark can branch off from it.
    if (joins) marks[std::size_t(lastIndex)].joined = true;
    // While the ring fills, next equals the number of marks, so push_back lands in this slot. Once
    // full, the slot holds the oldest mark. With a capacity of 4, the fifth mark takes slot 0, and
    // a mark that joined the old slot 0 becomes the start of its strip.
    const int index = next;
    if (int(marks.size()) < capacity)
        marks.push_back(mark);
    else
        marks[std::size_t(index)] = mark;
    // A mark joined to the one it overwrites would close a loop: it starts fresh.
    for (Mark& m : marks)
        if (m.previous == index && &m != &marks[std::size_t(index)]) m.previous = -1;
    next = (index + 1) % capacity;
    dirty = true;
    return index;
}

void TireMarksRenderer::Clear() {
    marks.clear();
    next = 0;
    dirty = true;
}

Ref<Mesh> TireMarksRenderer::mesh() {
    if (dirty) Rebuild();
    return strip;
}

void TireMarksRenderer::Rebuild() {
    dirty = false;
    Mesh* m = strip.Get();
    if (m == nullptr) return;
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    std::vector<int> triangles;
    vertices.reserve(marks.size() * 2);
    colors.reserve(marks.size() * 2);
    for (const Mark& mark : marks) {
        vertices.push_back(mark.left);
        vertices.push_back(mark.right);
        colors.push_back(Color(0.0f, 0.0f, 0.0f, mark.intensity));
        colors.push_back(Color(0.0f, 0.0f, 0.0f, mark.intensity));
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const int p = marks[i].previous;
        if (p < 0) continue;
        // Mark i owns vertices 2i (left) and 2i + 1 (right). Mark 3 joined to mark 2 gives a = 4,
        // b = 5, c = 6, d = 7, and so the triangles 4-6-5 and 5-6-7, which share the edge 5-6.
        const int a = p * 2, b = p * 2 + 1, c = int(i) * 2, d = int(i) * 2 + 1;
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
    // The old triangles go first: after a Clear the new vertex list can be shorter, and they would
    // point past its end.
    m->SetTriangles(std::vector<int>{});
    m->SetVertices(std::move(vertices));
    (void)m->SetColors(std::move(colors));
    (void)m->SetTriangles(triangles);
}

void TireMarksRenderer::Reflect(TypeBuilder<TireMarksRenderer>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Behaviour>()
        .Property("maxMarks", &TireMarksRenderer::maxMarks, &TireMarksRenderer::SetMaxMarks, outside)
        .Property("maxSegment", &TireMarksRenderer::maxSegment, &TireMarksRenderer::SetMaxSegment, outside)
        .Property("groundOffset", &TireMarksRenderer::groundOffset, &TireMarksRenderer::SetGroundOffset,
                  outside)
        .ReadOnlyProperty("markCount", &TireMarksRenderer::markCount)
        .Method("Clear", &TireMarksRenderer::Clear)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
