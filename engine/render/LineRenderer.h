#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Renderer.h"

template <class T>
class TypeBuilder;

// A polyline drawn through its points with a width that runs from start to end.
class LineRenderer final : public Renderer {
public:
    LineRenderer() = default;

    int positionCount() const { return int(points.size()); }
    // Grows with points at the origin or drops the last ones.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (reads give the origin).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { points = std::move(positions); }
    const std::vector<Vector3>& GetPositions() const { return points; }
    Bounds bounds() const override;
    // The world moved by -offset (a floating-origin shift): world-space points move with it.
    void ShiftOrigin(Vector3 offset);

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    float widthMultiplier = 1.0f;

    static void Reflect(TypeBuilder<LineRenderer>& type);

private:
    std::vector<Vector3> points;
};

// A ribbon left behind a moving object. Headless it keeps its settings and the points it has laid
// down (one per frame while emitting, dropped after `time` seconds of game time).
class TrailRenderer final : public Renderer {
public:
    TrailRenderer();

    float time = 5.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    bool autodestruct = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    int positionCount() const { return int(points.size()); }
    Vector3 GetPosition(int index) const;
    void Clear() { points.clear(); }
    void AddPosition(Vector3 position);
    Bounds bounds() const override;
    // The world moved by -offset (a floating-origin shift): the laid points move with it.
    void ShiftOrigin(Vector3 offset);

    void LateUpdate() override;

    static void Reflect(TypeBuilder<TrailRenderer>& type);

private:
    struct Point {
        Vector3 position;
        double time;
    };
    std::vector<Point> points;
};
