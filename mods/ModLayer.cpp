/*
 * Maps each ModLayer value to the fixed lowercase word that names it, and returns "none" for a
 * value outside the enum.
 */
#include "mods/ModLayer.h"

namespace Orvex {

std::string_view ModLayerName(ModLayer layer) {
    switch (layer) {
        case ModLayer::None:
            return "none";
        case ModLayer::File:
            return "file";
        case ModLayer::Encryption:
            return "encryption";
        case ModLayer::Compression:
            return "compression";
        case ModLayer::Json:
            return "json";
    }
    return "none";
}

}  // namespace Orvex
