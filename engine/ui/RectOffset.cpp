/*
 * Exposes the four sides to reflection by name, so data can set each one separately.
 */
#include "engine/ui/RectOffset.h"

#include "engine/scene/Reflection.h"

void RectOffset::Reflect(TypeBuilder<RectOffset>& type) {
    type.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}
