#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

class LineRenderer;
class TrailRenderer;

// Camera-facing triangle strips for line renderers and trails, built without GL. Each point of
// the path gets two vertices across it, as wide as the width at that point (start to end, times
// the multiplier) and coloured from the start colour to the end colour by the distance along the
// path. A vertex is 12 floats: position, normal (towards the eye), uv (along, across), colour.
class StripBuilder {
public:
    static constexpr int Floats = 12;
    // Where the strips face: the eye's position, or for an orthographic camera its direction.
    struct View {
        Vector3 eye;
        Vector3 forward;
        bool orthographic = false;
        Vector3 right{1, 0, 0};  // the camera's, for billboards
        Vector3 up{0, 1, 0};
    };
    // Appends the strip's vertices; returns how many (0 when it has fewer than two points).
    static int Line(const LineRenderer& line, const View& view, std::vector<float>& out);
    // A trail runs from the object (start) back to its oldest point (end).
    static int Trail(const TrailRenderer& trail, const View& view, std::vector<float>& out);
    // A path of points, start to end, with these widths and colours.
    static int Path(const std::vector<Vector3>& points, float startWidth, float endWidth, Color startColor,
                    Color endColor, const View& view, std::vector<float>& out);
};
