#include "engine/ui/Shadow.h"

Vector2 Shadow::CopyOffset(int index) const {
    return index == 0 ? effectDistance : Vector2::zero;
}
