#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/scene/Ref.h"

class RenderTexture;

// GL framebuffers behind the engine's render textures: a colour texture and a depth buffer each,
// made on first use and again when the texture's size changed. Sizes are capped, so a render
// texture of any size the game sets can never exhaust the driver.
class RenderTargets {
public:
    static constexpr int MaxSide = 4096;

    RenderTargets() = default;
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    struct Target {
        unsigned framebuffer = 0;
        unsigned color = 0;  // the texture materials sample
        int width = 0, height = 0;
    };
    // The texture's framebuffer; null (logged once) when it cannot be made.
    const Target* Get(const RenderTexture& texture);
    void Prune();

private:
    struct Entry {
        Target target;
        unsigned depth = 0;
        bool failed = false;
        Ref<RenderTexture> source;
    };
    static void Delete(Entry& entry);
    std::unordered_map<std::int32_t, Entry> entries;
};
