/*
 * Writes text into a listed UI element by index; negative indexes are rejected before the cast to
 * size_t would turn them into huge values.
 */
#include "game/DebugManager.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"

namespace Orvex {

void DebugManager::UpdateText(int index, const std::string& text) {
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size() || !texts[index]) return;
    texts[index]->SetText(text);
}

void DebugManager::Reflect(TypeBuilder<DebugManager>& type) {
    type.Base<Behaviour>().Field("texts", &DebugManager::texts);
}

}  // namespace Orvex
