/*
 * Finds the scene's instance of this manager and registers the class with nothing beyond what the
 * base manager already describes.
 */
#include "foundation/UIHorizontalWindowManager.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"

namespace Orvex {

Ref<UIHorizontalWindowManager> UIHorizontalWindowManager::Instance() {
    return FindInstance<UIHorizontalWindowManager>();
}

void UIHorizontalWindowManager::Reflect(TypeBuilder<UIHorizontalWindowManager>& type) {
    type.Base<UIWindowManager>();
}

}  // namespace Orvex
