#pragma once
#include <cstdint>
#include <vector>

// The off-screen colour and depth buffer the window's cameras draw into at the render scale; it is
// then stretched over the window, and the canvases draw on top at the window's own size.
class SceneBuffer {
public:
    static constexpr int MaxSide = 4096;

    SceneBuffer() = default;
    ~SceneBuffer();
    SceneBuffer(const SceneBuffer&) = delete;
    SceneBuffer& operator=(const SceneBuffer&) = delete;

    // The render scale the window uses for a stored one: 1 for a value that is not a finite
    // positive number (`valid` false then), otherwise clamped to 0.1 .. 2.
    static float UsableScale(float scale, bool& valid);
    // A window side at that scale: rounded, at least 1, at most MaxSide.
    static int ScaledSide(int side, float scale);

    // Makes the buffer at this size (or keeps it), binds it and clears it to black; false (logged
    // once per size) when the driver cannot make it.
    bool Bind(int width, int height);
    unsigned framebuffer() const { return fbo; }
    bool exists() const { return fbo != 0; }
    // Gives the buffer back to the driver (the render scale went back to 1).
    void Release() { Delete(); }
    // Stretches the colour, filtered linearly, over (0, 0, width, height) of the framebuffer `target`.
    void StretchOnto(unsigned target, int width, int height) const;
    // The buffer's pixels as GL holds them, RGBA rows from the top, with its size; empty when there is
    // no buffer.
    std::vector<std::uint8_t> Read(int& width, int& height) const;

private:
    void Delete();
    unsigned fbo = 0, color = 0, depth = 0;
    int bufferWidth = 0, bufferHeight = 0;
    bool failed = false;
};
