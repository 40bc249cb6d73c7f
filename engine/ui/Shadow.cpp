/*
 * Supplies the shadow copy's offset and registers the effect's fields.
 */
#include "engine/ui/Shadow.h"

#include "engine/scene/Reflection.h"

// Index 0 is the one copy CopyCount reports; others get zero.
Vector2 Shadow::CopyOffset(int index) const {
    return index == 0 ? effectDistance : Vector2::zero;
}

void Shadow::Reflect(TypeBuilder<Shadow>& type) {
    type.Base<Behaviour>()
        .Field("effectColor", &Shadow::effectColor)
        .Field("effectDistance", &Shadow::effectDistance)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}
