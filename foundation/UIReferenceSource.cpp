/*
 * Describes the two keyed tables, single objects and object lists, to the reflection registry on
 * top of Behaviour's entries.
 */
#include "foundation/UIReferenceSource.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void UIReferenceSource::Reflect(TypeBuilder<UIReferenceSource>& type) {
    type.Base<Behaviour>()
        .Field("_referenceData", &UIReferenceSource::_referenceData)
        .Field("_listReferenceData", &UIReferenceSource::_listReferenceData);
}

}  // namespace Orvex
