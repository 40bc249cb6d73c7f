/*
 * Executes tween extensions from a list, either one by index or those whose trigger matches a
 * lifecycle event. A null entry is an error when asked for by index but is silently skipped in a
 * triggered pass.
 */
#include "foundation/AniMateComponent.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void AniMateComponent::ExecuteExtension(int index) {
    if (index < 0 || std::size_t(index) >= aniMateExtensions.size() ||
        !aniMateExtensions[std::size_t(index)]) {
        Log::Error("AniMateComponent", "no extension at index {0}", index);
        return;
    }
    // Held for the call: a listener raised inside it may change the list.
    const std::shared_ptr<AniMateExtension> extension = aniMateExtensions[std::size_t(index)];
    extension->Execute();
}

void AniMateComponent::ExecuteTriggered(TriggerState trigger) {
    // Iterates over a copy, so an extension that changes the list cannot invalidate the loop;
    // entries removed meanwhile stay alive and still run, and added ones are not visited.
    const std::vector<std::shared_ptr<AniMateExtension>> extensions = aniMateExtensions;
    for (const auto& extension : extensions)
        if (extension && extension->triggerState == trigger) extension->Execute();
}

void AniMateComponent::Reflect(TypeBuilder<AniMateComponent>& type) {
    type.Base<Behaviour>()
        .Field("aniMateExtensions", &AniMateComponent::aniMateExtensions)
        .Method("ExecuteExtension", &AniMateComponent::ExecuteExtension);
}

}  // namespace Orvex
