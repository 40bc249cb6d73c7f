#pragma once
#include <array>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/platform/GlProgram.h"

// Textured, coloured quads in screen pixels (origin bottom-left), drawn in the order added with
// alpha blending; consecutive quads of one texture go in one draw call.
class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Corners bottom-left, top-left, top-right, bottom-right, with their texture coordinates.
    void Add(unsigned texture, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
             Color color);
    // Draws everything added onto a target of the given size and empties the batch.
    void Flush(int width, int height);
    std::size_t QuadCount() const { return vertices.size() / 4; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    struct Run {
        unsigned texture;
        std::size_t firstQuad;
        std::size_t quadCount;
    };
    GlProgram program;
    unsigned vao = 0, vbo = 0, ebo = 0;
    std::size_t indexCapacity = 0;
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
};
