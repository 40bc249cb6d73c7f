#pragma once
#include <memory>
#include <vector>

#include "engine/render/PostProcessVolume.h"

class GlProgram;

// The window's post-processing: when a camera drawing on the window renders post-processing and
// the volumes (PostProcessVolume::Blended) change the picture, the cameras draw into its HDR buffer
// and `Apply` puts the result on the destination:
// - bloom: what is brighter than the threshold (by its brightest channel, the part above it) is
//   halved in size step by step and blurred, then added back up the steps, each step keeping
//   `scatter` of the wider glow over its own, and added to the image times intensity and tint;
// - colour adjustments after it: exposure, contrast about mid grey, colour filter, saturation.
// The quality settings turn it off through the cameras' renderPostProcessing.
class PostProcessDrawer {
public:
    PostProcessDrawer();
    ~PostProcessDrawer();
    PostProcessDrawer(const PostProcessDrawer&) = delete;
    PostProcessDrawer& operator=(const PostProcessDrawer&) = delete;

    // True (the buffer made and bound at this size, cleared) when this frame draws through the
    // effects; false when no camera asks for them or nothing would change.
    bool Bind(int width, int height);
    unsigned framebuffer() const { return fbo; }
    // The effects over the buffer, onto (0, 0, width, height) of the framebuffer `target`.
    void Apply(unsigned target, int width, int height);

private:
    struct Level {
        unsigned fbo = 0, texture = 0;
        int width = 0, height = 0;
    };
    static Level MakeLevel(int width, int height);
    static void DeleteLevel(Level& level);
    void Resize(int width, int height);
    void DrawInto(const Level& level, unsigned texture);
    void Release();

    std::unique_ptr<GlProgram> prefilter, down, up, composite;
    unsigned fbo = 0, color = 0, depth = 0, vao = 0;
    int bufferWidth = 0, bufferHeight = 0;
    std::vector<Level> levels;  // half size, quarter...
    PostProcessValues values;   // this frame's
};
