#include "world/LightTriggerer.h"

#include "engine/render/Light.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void LightTriggerer::Reflect(TypeBuilder<LightTriggerer>& type) {
    type.Base<Behaviour>().Field("pointLight", &LightTriggerer::pointLight);
}

}  // namespace Orvex
