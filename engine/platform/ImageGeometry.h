#pragma once
#include <array>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"

class Image;

// The quads an image draws, from the image state the UI keeps, built without GL. Positions are
// in the image's rectangle as fractions (0..1 from its bottom-left), so any placement on screen
// maps them; texture coordinates are in the sprite's texture.
// - Simple: the whole rectangle.
// - Sliced: nine parts; the border (in canvas units) keeps its size, the rest stretches; borders
//   wider than the rectangle shrink in proportion; `fillCenter` false leaves the middle out.
// - Tiled: the sprite repeats at its size from the bottom-left, the last tiles cut; with a
//   border, the edges are sliced and the middle tiles. At most `MaxTiles` tiles (then stretched).
// - Filled: horizontal and vertical fills cut the rectangle; radial fills (90, 180, 360 degrees
//   around a corner, an edge's middle or the centre, from the fill origin, clockwise or not) are
//   fans of triangles, each a quad whose last two corners coincide.
class ImageGeometry {
public:
    static constexpr int MaxTiles = 4096;

    struct Quad {
        std::array<Vector2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
        std::array<Vector2, 4> uvs;
    };
    struct Input {
        Vector2 size;         // the rectangle in canvas units
        Rect uv{0, 0, 1, 1};  // the sprite's part of its texture
        Vector4 border;       // in canvas units: left, bottom, right, top
        Vector2 tile;         // one tile in canvas units (0: no sprite, stretched)
    };

    static void Build(const Image& image, const Input& input, std::vector<Quad>& out);

private:
    static void Sliced(const Input& input, bool fillCenter, bool tileCenter, std::vector<Quad>& out);
    static void Radial(const Image& image, const Input& input, std::vector<Quad>& out);
};
