/*
 * Cuts an image into textured quads according to its type and fill settings. Positions are
 * fractions of the image's rectangle, from (0, 0) at the bottom left to (1, 1), and texture
 * coordinates lie in the sprite's part of the texture. `Build` picks the way: one quad for simple
 * and straight fills, `Sliced` for bordered and tiled images, `Radial` for partial round fills.
 * Quads are appended to `out`, which is not cleared here.
 */
#include "engine/platform/ImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/Image.h"

namespace {

using Quad = ImageGeometry::Quad;

Vector2 UvAt(const Rect& uv, Vector2 p) {
    return Vector2(uv.x + uv.width * p.x, uv.y + uv.height * p.y);
}

// An upright quad from (x0, y0) to (x1, y1) with texture coordinates (u0, v0) to (u1, v1).
Quad Box(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    return Quad{{Vector2(x0, y0), Vector2(x0, y1), Vector2(x1, y1), Vector2(x1, y0)},
                {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u1, v0)}};
}

// Where a ray from p (inside or on the unit square) leaves it.
Vector2 Exit(Vector2 p, float radians) {
    // Takes the nearest of the sides the ray heads for. The 1e-6 limits matter for rays along an
    // edge: at 90 degrees the float cosine is about -4e-8, and from (0, 0) the left side would
    // otherwise stop the ray at once.
    const float dx = std::cos(radians), dy = std::sin(radians);
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1.0f - p.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -p.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1.0f - p.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -p.y / dy);
    if (t > 1e8f) t = 0.0f;
    return Vector2(std::clamp(p.x + dx * t, 0.0f, 1.0f), std::clamp(p.y + dy * t, 0.0f, 1.0f));
}

}  // namespace

void ImageGeometry::Build(const Image& image, const Input& input, std::vector<Quad>& out) {
    const Rect& uv = input.uv;
    const Quad whole = Box(0, 0, 1, 1, uv.x, uv.y, uv.XMax(), uv.YMax());
    switch (image.type) {
        case Image::Type::Simple:
            out.push_back(whole);
            return;
        case Image::Type::Sliced:
            Sliced(input, image.fillCenter, false, out);
            return;
        case Image::Type::Tiled:
            Sliced(input, image.fillCenter, true, out);
            return;
        case Image::Type::Filled:
            break;
    }
    // Only filled images get this far; the other types returned in the switch.
    const float f = image.fillAmount();
    if (f <= 0.0f) return;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        // A fill of 0.25 from origin 1 covers x from 0.75 to 1 and takes the same stretch of the
        // texture, so the sprite is uncovered rather than squeezed.
        const float x0 = image.fillOrigin == 1 ? 1.0f - f : 0.0f;
        out.push_back(
            Box(x0, 0, x0 + f, 1, uv.x + uv.width * x0, uv.y, uv.x + uv.width * (x0 + f), uv.YMax()));
    } else if (image.fillMethod == Image::FillMethod::Vertical) {
        const float y0 = image.fillOrigin == 1 ? 1.0f - f : 0.0f;
        out.push_back(
            Box(0, y0, 1, y0 + f, uv.x, uv.y + uv.height * y0, uv.XMax(), uv.y + uv.height * (y0 + f)));
    } else if (f >= 1.0f) {
        out.push_back(whole);
    } else {
        Radial(image, input, out);
    }
}

void ImageGeometry::Sliced(const Input& input, bool fillCenter, bool tileCenter, std::vector<Quad>& out) {
    const float w = input.size.x, h = input.size.y;
    if (w <= 0.0f || h <= 0.0f) return;
    // Borders as fractions of the rectangle, shrunk together when they do not fit.
    float left = input.border.x, bottom = input.border.y, right = input.border.z, top = input.border.w;
    // Borders of 10 and 10 in a width of 10 shrink to 5 each, which leaves no middle column.
    if (left + right > w) {
        const float k = w / (left + right);
        left *= k, right *= k;
    }
    if (bottom + top > h) {
        const float k = h / (bottom + top);
        bottom *= k, top *= k;
    }
    const Rect& uv = input.uv;
    // Border widths in the texture: the tile size tells how many canvas units one sprite spans.
    const float spanX = input.tile.x > 0.0f ? input.tile.x : w,
                spanY = input.tile.y > 0.0f ? input.tile.y : h;
    // Uses the borders before shrinking, so a shrunk border still shows its whole part of the
    // sprite. A border of 10 with a tile of 100 takes a tenth of the texture width.
    const float ul = uv.width * input.border.x / spanX, ur = uv.width * input.border.z / spanX;
    const float vb = uv.height * input.border.y / spanY, vt = uv.height * input.border.w / spanY;
    const float xs[4] = {0, left / w, 1 - right / w, 1};
    const float ys[4] = {0, bottom / h, 1 - top / h, 1};
    const float us[4] = {uv.x, uv.x + ul, uv.XMax() - ur, uv.XMax()};
    const float vs[4] = {uv.y, uv.y + vb, uv.YMax() - vt, uv.YMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips cells without area; with no borders at all, only the middle one remains.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const bool centre = i == 1 && j == 1;
            if (centre && !fillCenter) continue;
            // The middle of a tiled image repeats the sprite's middle at its size.
            const float tileW = input.tile.x - input.border.x - input.border.z;
            // The size of the sprite's middle in canvas units. When it is not positive in either
            // direction there is nothing to repeat, and the middle is stretched below.
            const float tileH = input.tile.y - input.border.y - input.border.w;
            if (centre && tileCenter && tileW > 0.0f && tileH > 0.0f) {
                const float spanW = (xs[2] - xs[1]) * w, spanH = (ys[2] - ys[1]) * h;
                // A span of 25 with tiles of 10 gives 3 columns; the last has `fx` 0.5, so both
                // its width and its texture are cut in half.
                const float nx = std::ceil(spanW / tileW), ny = std::ceil(spanH / tileH);
                // Compared as floats, before the casts to int, so huge counts cannot overflow.
                // Above the limit the middle falls through to the single stretched quad.
                if (nx * ny <= float(MaxTiles)) {
                    for (int ty = 0; ty < int(ny); ++ty)
                        for (int tx = 0; tx < int(nx); ++tx) {
                            const float fx = std::min(1.0f, spanW / tileW - float(tx));
                            const float fy = std::min(1.0f, spanH / tileH - float(ty));
                            const float x0 = xs[1] + float(tx) * tileW / w,
                                        y0 = ys[1] + float(ty) * tileH / h;
                            out.push_back(Box(x0, y0, x0 + fx * tileW / w, y0 + fy * tileH / h, us[1], vs[1],
                                              us[1] + (us[2] - us[1]) * fx, vs[1] + (vs[2] - vs[1]) * fy));
                        }
                    // The tiles replace the stretched middle quad.
                    continue;
                }
            }
            out.push_back(Box(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]));
        }
}

// Called with a fill between 0 and 1, both excluded. Builds a fan of triangles around the pivot,
// with angles counted in degrees from `start` in the direction of the fill.
void ImageGeometry::Radial(const Image& image, const Input& input, std::vector<Quad>& out) {
    constexpr float Degrees = std::numbers::pi_v<float> / 180.0f;
    // The origin indexes the tables of four below.
    const int origin = std::clamp(image.fillOrigin, 0, 3);
    Vector2 pivot(0.5f, 0.5f);
    float start = 0.0f, sweep = 360.0f;  // degrees, counter-clockwise positive
    const bool clockwise = image.fillClockwise;
    if (image.fillMethod == Image::FillMethod::Radial90) {
        // Around the corner: bottom-left, top-left, top-right, bottom-right.
        const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const float inward[4] = {45.0f, -45.0f, 225.0f, 135.0f};
        pivot = corners[origin];
        sweep = 90.0f;
        // `inward` points along the diagonal, so half the sweep to one side is an edge of the
        // square. From the bottom left, clockwise starts at 90 (up) and ends at 0 (right).
        start = inward[origin] + (clockwise ? 45.0f : -45.0f);
    } else if (image.fillMethod == Image::FillMethod::Radial180) {
        // Around the middle of the edge: bottom, left, top, right.
        const Vector2 middles[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        const float inward[4] = {90.0f, 0.0f, 270.0f, 180.0f};
        pivot = middles[origin];
        sweep = 180.0f;
        start = inward[origin] + (clockwise ? 90.0f : -90.0f);
    } else {
        // From the centre towards the bottom, right, top or left.
        const float towards[4] = {270.0f, 0.0f, 90.0f, 180.0f};
        start = towards[origin];
    }
    const float direction = clockwise ? -1.0f : 1.0f;
    const float end = sweep * image.fillAmount();
    // The fan's angles: its ends and every corner direction between them, so edges stay straight.
    std::vector<float> angles{0.0f};
    const Vector2 squareCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vector2& c : squareCorners) {
        const Vector2 d = c - pivot;
        // A corner that is the pivot itself has no direction.
        if (d.SqrMagnitude() < 1e-8f) continue;
        float a = (std::atan2(d.y, d.x) / Degrees - start) * direction;
        // `fmod` keeps the sign, hence the second round to land in 0 to 360. Clockwise from the
        // bottom (270), the bottom-left corner lies at -135: (-135 - 270) * -1 = 405, which
        // becomes 45.
        a = std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
        // Leaves out corners past the fill's end, and those on its ends, which would add triangles
        // without area.
        if (a > 1e-4f && a < end - 1e-4f) angles.push_back(a);
    }
    angles.push_back(end);
    // The corners were found in a fixed order, while the fan needs neighbouring angles side by
    // side.
    std::sort(angles.begin(), angles.end());
    const Vector2 uvPivot = UvAt(input.uv, pivot);
    // Half a full circle from the bottom has the angles 0, 45, 135 and 180, so three triangles.
    // Each repeats its last point to fill the four corners of a `Quad`.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vector2 a = Exit(pivot, (start + direction * angles[i]) * Degrees);
        const Vector2 b = Exit(pivot, (start + direction * angles[i + 1]) * Degrees);
        out.push_back(
            Quad{{pivot, a, b, b}, {uvPivot, UvAt(input.uv, a), UvAt(input.uv, b), UvAt(input.uv, b)}});
    }
}
