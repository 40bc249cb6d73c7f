/*
 * Registers the type with its Behaviour base and no fields.
 */
#include "foundation/SelectableCard.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void SelectableCard::Reflect(TypeBuilder<SelectableCard>& type) {
    type.Base<Behaviour>();
}

}  // namespace Orvex
