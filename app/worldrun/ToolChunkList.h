#pragma once
#include "engine/scene/Behaviour.h"
#include "world/ChunkListRole.h"

// The chunk list a room shares, for "sync" where no room glue runs: the chunks of the world
// builder's registry and the base chunk, by resource name ("GenericBends") or root name
// ("Chunk_GenericBends").
class ToolChunkList : public Behaviour, public Orvex::ChunkListRole {
public:
    std::optional<AssetReference> FindChunk(const std::string& chunkName) const override;
};
