#pragma once
#include <optional>
#include <string>

#include "engine/assets/AssetReference.h"

namespace Orvex {

// The room glue's list of chunk assets by shared name; the multiplayer glue implements it.
class ChunkListRole {
public:
    virtual ~ChunkListRole() = default;
    // The first chunk asset listed under that name; nothing when none is.
    virtual std::optional<AssetReference> FindChunk(const std::string& chunkName) const = 0;
};

}  // namespace Orvex
