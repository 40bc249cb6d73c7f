#include "truck/Interior.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void Interior::Reflect(TypeBuilder<Interior>& type) {
    type.Base<Behaviour>()
        .Field("brand", &Interior::brand)
        .Field("model", &Interior::model)
        .Field("modelYear", &Interior::modelYear)
        .Field("windowSidePosition", &Interior::windowSidePosition)
        .Field("windowSidePositionExt", &Interior::windowSidePositionExt);
}

}  // namespace Orvex
