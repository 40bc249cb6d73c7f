#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/scene/Ref.h"

class Texture2D;

// GL copies of the engine's textures: uploaded on first use and again when the texture was
// applied since, or changed size; sampled as their filter mode says (point or linear). Textures
// with a mip chain start at the quality settings' global mipmap limit (1 uploads half the width
// and height, 2 a quarter), uploaded again when it changes. A texture that cannot be read draws
// as the white fallback and is logged once.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    unsigned White() const { return white; }
    unsigned Get(const Ref<Texture2D>& texture);
    // Drops copies of textures that no longer exist.
    void Prune();

private:
    struct Entry {
        unsigned id = 0;
        int applyCount = -1;
        int width = 0;
        int height = 0;
        int level = 0;  // the mip level uploaded
        Ref<Texture2D> source;
        bool failed = false;
        bool point = false;  // sampled nearest (the texture's filter mode is Point)
    };
    unsigned white = 0;
    std::unordered_map<std::int32_t, Entry> entries;
};
