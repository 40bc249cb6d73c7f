/*
 * Finds a chunk reference by name, trying the world manager's base chunk first and then the
 * builder's extension and transition chunks, theme by theme. The first match wins.
 */
#include "ToolChunkList.h"

#include "engine/assets/Template.h"
#include "engine/scene/GameObject.h"
#include "world/WorldBuilder.h"
#include "world/WorldManager.h"

namespace {

bool Named(const AssetReference& reference, const std::string& name) {
    const auto path = reference.Path();
    if (!path) return false;
    const std::size_t slash = path->rfind('/');
    // A path without a slash is its own leaf. For "Chunks/GenericBends" the leaf is
    // "GenericBends", which matches that name and also "Chunk_GenericBends".
    const std::string leaf = slash == std::string::npos ? *path : path->substr(slash + 1);
    return leaf == name || "Chunk_" + leaf == name;
}

}  // namespace

std::optional<AssetReference> ToolChunkList::FindChunk(const std::string& chunkName) const {
    if (const Ref<Orvex::WorldManager> manager = Orvex::WorldManager::Instance();
        manager && Named(manager->baseChunk, chunkName))
        return manager->baseChunk;
    const Ref<Orvex::WorldBuilder> builder = Orvex::WorldBuilder::Instance();
    // Without a builder only the base chunk could have matched.
    if (!builder) return std::nullopt;
    for (const auto& [theme, data] : builder->buildedAssets)
        for (const auto* list : {&data.extensionChunks, &data.transitionChunks})
            for (const AssetReference& reference : *list)
                if (Named(reference, chunkName)) return reference;
    return std::nullopt;
}
