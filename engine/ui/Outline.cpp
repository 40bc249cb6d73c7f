/*
 * Turns one shadow distance into four diagonal offsets by flipping signs.
 */
#include "engine/ui/Outline.h"

#include "engine/scene/Reflection.h"

Vector2 Outline::CopyOffset(int index) const {
    const Vector2 d = effectDistance;
    // A distance of (2, -3) gives (2, -3), (2, 3), (-2, -3) and (-2, 3).
    switch (index) {
        case 0:
            return {d.x, d.y};
        case 1:
            return {d.x, -d.y};
        case 2:
            return {-d.x, d.y};
        case 3:
            return {-d.x, -d.y};
        default:
            return Vector2::zero;
    }
}

void Outline::Reflect(TypeBuilder<Outline>& type) {
    type.Base<Shadow>();
}
