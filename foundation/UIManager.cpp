#include "foundation/UIManager.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Canvas.h"

namespace Orvex {

Ref<UIManager> UIManager::Instance() {
    return FindInstance<UIManager>();
}

void UIManager::Reflect(TypeBuilder<UIManager>& type) {
    type.Base<UIWindowManager>()
        .Field("canvas", &UIManager::canvas)
        .Field("consentCanvas", &UIManager::consentCanvas);
}

}  // namespace Orvex
