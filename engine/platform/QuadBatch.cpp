/*
 * Collects textured, coloured quads and draws them in the order they were added, in as few draw
 * calls as that order allows. Add stores four vertices and extends or opens a run; Flush uploads
 * everything once, then has Apply set clip, stencil and colour writes before each run's draw.
 * Flush empties the batch, so quads live for one flush.
 */
#include "engine/platform/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/platform/Gl.h"

namespace {

// Positions are pixels of the target with y upward: on a target 800 wide, x 0 maps to -1 and 800
// to 1.
const char* const vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 targetSize;
out vec2 fragUv;
out vec4 fragColor;
void main() {
    gl_Position = vec4(position / targetSize * 2.0 - 1.0, 0.0, 1.0);
    fragUv = uv;
    fragColor = color;
})";

const char* const fragmentSource = R"(#version 330 core
in vec2 fragUv;
in vec4 fragColor;
uniform sampler2D mainTexture;
uniform float alphaClip;
out vec4 outColor;
void main() {
    vec4 texel = texture(mainTexture, fragUv);
    // A mask's shape leaves the stencil alone where its sprite is transparent.
    if (texel.a <= alphaClip) discard;
    outColor = texel * fragColor;
})";

}  // namespace

QuadBatch::QuadBatch() : program("ui", vertexSource, fragmentSource) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array records the attribute layout and the index buffer, so both are set while it
    // is bound, and Flush needs only to bind it again.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &ebo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

// Corners must go round the quad, as it is split into triangles 0 1 2 and 0 2 3.
void QuadBatch::Add(unsigned texture, const std::array<Vector2, 4>& corners,
                    const std::array<Vector2, 4>& uvs, Color color) {
    // Textures A, A, B make two runs, but A, B, A makes three, since merging the As would change
    // what covers what. The quad count is read before this quad's vertices go in, which makes it
    // the run's first quad.
    if (runs.empty() || runs.back().texture != texture || runs.back().version != stateVersion)
        runs.push_back({texture, stateVersion, state, QuadCount(), 0});
    ++runs.back().quadCount;
    for (int i = 0; i < 4; ++i)
        vertices.push_back(
            {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a});
}

void QuadBatch::Flush(int width, int height) {
    // Nothing can be drawn, so the queued quads are dropped instead of piling up for a later
    // flush.
    if (vertices.empty() || !program.valid() || width <= 0 || height <= 0) {
        vertices.clear();
        runs.clear();
        return;
    }
    glBindVertexArray(vao);
    const std::size_t quads = QuadCount();
    // The index pattern depends only on the quad's number (quad 1 gives 4 5 6 4 6 7), so the
    // buffer is rewritten only when more quads come than before.
    if (quads > indexCapacity) {
        std::vector<std::uint32_t> indices;
        indices.reserve(quads * 6);
        for (std::uint32_t q = 0; q < quads; ++q)
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        indexCapacity = quads;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glUseProgram(program.handle());
    glUniform2f(program.Uniform("targetSize"), float(width), float(height));
    glUniform1i(program.Uniform("mainTexture"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over an empty target leaves 0.5, not
    // 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs) {
        // Apply sets a uniform, so the program must already be in use.
        Apply(run.state);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawElements(GL_TRIANGLES, GLsizei(run.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run.firstQuad * 6 * sizeof(std::uint32_t)));
    }
    Apply(State{});
    glBindVertexArray(0);
    vertices.clear();
    runs.clear();
    state = State{};
}

void QuadBatch::Apply(const State& s) {
    if (s.clip) {
        glEnable(GL_SCISSOR_TEST);
        // Rounded outward so that partly covered pixels stay: 10.4 to 20.2 becomes 10 to 21.
        // glScissor rejects negative sizes, hence the max with 0 for an inverted rectangle.
        const int x0 = int(std::floor(s.clip->XMin())), y0 = int(std::floor(s.clip->YMin()));
        const int x1 = int(std::ceil(s.clip->XMax())), y1 = int(std::ceil(s.clip->YMax()));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // The stencil holds the mask depth of each pixel. A Push at level 1 raises matching pixels to
    // 2, content at level 2 draws only there, and a Pop at level 2 lowers them to 1 again. Plain
    // content at level 0 needs no test.
    const bool stencil = s.level > 0 || s.op != StencilOp::Test;
    if (stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, s.level, 0xFF);
        const GLenum pass = s.op == StencilOp::Push ? GL_INCR : s.op == StencilOp::Pop ? GL_DECR : GL_KEEP;
        glStencilOp(GL_KEEP, GL_KEEP, pass);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    // At -1 no texel is discarded. At 0.004 an 8-bit alpha of 0 or 1 is, so those pixels do not
    // change the stencil.
    glUniform1f(program.Uniform("alphaClip"), s.op == StencilOp::Test ? -1.0f : 0.004f);
    const GLboolean colour = s.colour ? GL_TRUE : GL_FALSE;
    // With colour off, a mask can still shape the stencil without being seen.
    glColorMask(colour, colour, colour, colour);
}
