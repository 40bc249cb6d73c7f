/*
 * Writes each truck's colour as one preference string; the Color overload builds the text and
 * hands it to the text overload, so both share one key.
 */
#include "game/SaveLoadManager.h"

#include "engine/core/Invariant.h"
#include "engine/store/PlayerPrefs.h"

namespace Orvex {

std::string SaveLoadManager::ColorKey(std::string_view vehicleID) {
    return std::string(vehicleID) + "-TruckColor";
}

void SaveLoadManager::SaveColor(std::string_view vehicleID, std::string_view color) {
    PlayerPrefs::SetString(ColorKey(vehicleID), color);
}

void SaveLoadManager::SaveColor(std::string_view vehicleID, Color colour) {
    // Alpha is not written, so it cannot be recovered from the stored text.
    SaveColor(vehicleID, Invariant::ToString(colour.r) + "-" + Invariant::ToString(colour.g) + "-" +
                             Invariant::ToString(colour.b));
}

}  // namespace Orvex
