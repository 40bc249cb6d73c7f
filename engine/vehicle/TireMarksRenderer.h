#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Mesh;

namespace VehiclePhysics {

// Tyre marks on one kind of ground, as one strip mesh on its object (a MeshFilter is added when
// missing). Each mark is a cross-section of a strip; a mark joined to the previous mark of its
// strip makes a quad between them, shaded by its intensity (pressure x skid) in the vertex
// colours' alpha.
//
// - AddMark returns the new mark's index, to be passed back as lastIndex for the next mark of the
//   same strip, or -1 when nothing was laid (no skid or no pressure: the strip ends there).
// - A lastIndex that does not name the end of a strip (continued already, about to be
//   overwritten, cleared, out of range) or lies farther than maxSegment away starts a new strip.
// - At most maxMarks marks are kept; the oldest is overwritten first.
// - Positions are world space at the time they are laid; the marks are kept in the object's
//   space, so they move with it (the floating origin moves the object).
class TireMarksRenderer : public Behaviour {
public:
    int maxMarks() const { return capacity; }
    bool SetMaxMarks(int value);
    float maxSegment() const { return segment; }  // m
    bool SetMaxSegment(float value);
    float groundOffset() const { return lift; }  // m above the ground along the normal
    bool SetGroundOffset(float value);

    int AddMark(Vector3 position, Vector3 normal, float pressure, float skid, float width, int lastIndex);
    void Clear();

    int markCount() const { return int(marks.size()); }
    // The strip mesh, brought up to date.
    Ref<Mesh> mesh();

    static void Reflect(TypeBuilder<TireMarksRenderer>& type);

protected:
    void Awake() override;
    void LateUpdate() override { (void)mesh(); }

private:
    struct Mark {
        Vector3 centre;  // object space
        Vector3 left;
        Vector3 right;
        float intensity = 0.0f;
        int previous = -1;    // the mark it joins, -1 for the first of a strip
        bool joined = false;  // a later mark continues the strip from here
    };

    void Rebuild();

    int capacity = 1024;
    float segment = 5.0f;
    float lift = 0.02f;
    std::vector<Mark> marks;
    int next = 0;  // the slot the next mark takes
    bool dirty = false;
    Ref<Mesh> strip;
};

}  // namespace VehiclePhysics
