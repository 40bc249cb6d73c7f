#pragma once
#include "engine/assets/AssetReference.h"
#include "engine/scene/Action.h"
#include "engine/scene/Ref.h"

class GameObject;

namespace Orvex {

class ChunkController;

// The six world events, in their order: a chunk about to be created, placed, released; a sector
// of a chunk about to be created, placed, released.
struct WorldEvents {
    Action<const AssetReference&> onChunkInstantiatedBefore;
    Action<Ref<ChunkController>> onChunkInstantiatedAfter;
    Action<Ref<ChunkController>> onChunkDestroyed;
    Action<Ref<ChunkController>, const AssetReference&> onSectorInstantiatedBefore;
    Action<Ref<ChunkController>, Ref<GameObject>> onSectorInstantiatedAfter;
    Action<Ref<GameObject>> onSectorDestroyed;
};

}  // namespace Orvex
