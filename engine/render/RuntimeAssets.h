#pragma once
#include <cstddef>
#include <memory>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

// Owner of the assets made at run time (materials, textures, meshes, sprites, clips), so game code
// holds them through Ref handles like any other engine object.
//
// - `Keep` takes ownership and gives the handle; the asset lives until `Release` or Engine::Reset.
// - `Release` frees an asset now; every handle to it reads empty afterwards.
class RuntimeAssets {
public:
    template <class T>
    static Ref<T> Keep(std::unique_ptr<T> asset) {
        T* raw = asset.get();
        if (raw == nullptr) return {};
        KeepObject(std::unique_ptr<Object>(asset.release()));
        return Ref<T>(raw);
    }
    // False (and nothing changes) when the object is not one of these assets.
    static bool Release(Ref<Object> asset);
    static bool Owns(const Object& asset);
    static std::size_t Count();

private:
    static void KeepObject(std::unique_ptr<Object> asset);
};
