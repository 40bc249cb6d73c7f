#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/platform/GlProgram.h"

// Textured, coloured quads in screen pixels (origin bottom-left), drawn in the order added with
// alpha blending; consecutive quads of one texture and state go in one draw call.
// - A clip rectangle (scissor) and a stencil state apply to the quads added after they are set.
// - Stencil: quads draw where the stencil holds `level`; a `Push` quad instead raises the stencil
//   from `level` to `level + 1` where its texture is not transparent (a mask's shape), a `Pop`
//   quad lowers it back from `level`; `colour` false draws into the stencil only. The target's
//   stencil must be cleared to 0 before the first quad.
class QuadBatch {
public:
    enum class StencilOp { Test, Push, Pop };
    struct State {
        int level = 0;
        StencilOp op = StencilOp::Test;
        bool colour = true;
        std::optional<Rect> clip;
        bool operator==(const State&) const = default;
    };
    void SetState(const State& next) {
        if (next == state) return;
        state = next;
        ++stateVersion;  // quads compare this number, not the whole state
    }
    const State& CurrentState() const { return state; }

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
        std::uint32_t version;
        State state;
        std::size_t firstQuad;
        std::size_t quadCount;
    };
    void Apply(const State& s);
    State state;
    std::uint32_t stateVersion = 0;
    GlProgram program;
    unsigned vao = 0, vbo = 0, ebo = 0;
    std::size_t indexCapacity = 0;
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
};
