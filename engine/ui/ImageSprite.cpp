#include "engine/ui/ImageSprite.h"

namespace ImageSprite {

Info Describe(const Ref<Sprite>&) {
    return {};
}

}  // namespace ImageSprite
