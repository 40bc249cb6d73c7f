/*
 * Adds the three display fields to reflection on top of the Stat base; there is no other logic.
 */
#include "foundation/DisplayableStat.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void DisplayableStat::Reflect(TypeBuilder<DisplayableStat>& type) {
    type.Base<Stat>()
        .Field("showInStats", &DisplayableStat::showInStats)
        .Field("displayName", &DisplayableStat::displayName)
        .Field("suffix", &DisplayableStat::suffix);
}

}  // namespace Orvex
