/*
 * Takes objects out of the scene's reach before freeing them, and destroys single components
 * directly.
 */
#include "multiplayer/sync/SafeDestroy.h"

#include "engine/assets/AssetSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Orvex::MP {

void SafeDestroy(Ref<GameObject> object) {
    if (!object) return;
    object->transform()->SetParent(Ref<Transform>{});
    object->SetName("$disposed");
    object->SetActive(false);
    // Only a Released result ends here; an untracked object or another result goes on to Destroy.
    if (AssetSystem::IsTracked(object) && AssetSystem::ReleaseInstance(object) == ReleaseResult::Released)
        return;
    Object::Destroy(object);
}

void SafeDestroy(Ref<Component> component) {
    if (component) Object::Destroy(component);
}

}  // namespace Orvex::MP
