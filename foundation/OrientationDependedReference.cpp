/*
 * Chooses between the portrait and landscape sides by asking the window manager, and registers the
 * list pair's fields for the scene data.
 */
#include "foundation/OrientationDependedReference.h"

#include "engine/scene/Reflection.h"
#include "foundation/UIManager.h"

namespace Orvex {

bool CurrentLayoutIsLandscape() {
    const Ref<UIManager> manager = UIManager::Instance();
    // Without a manager the answer is false, so callers get the portrait side.
    return manager && manager->currentOrientation == UIWindowOrientation::Landscape;
}

void OrientationDependedListReference::Reflect(TypeBuilder<OrientationDependedListReference>& type) {
    type.Field("portraitReference", &OrientationDependedListReference::portraitReference)
        .Field("landscapeReference", &OrientationDependedListReference::landscapeReference);
}

}  // namespace Orvex
