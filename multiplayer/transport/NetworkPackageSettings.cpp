/*
 * Writes one codec line to the error or info log, adding Info to the tag when it is set.
 */
#include "multiplayer/transport/NetworkPackageSettings.h"

#include "engine/core/Log.h"

namespace Orvex::MP {

void NetworkPackageSettings::LogLine(bool error, const std::string& text) const {
    const std::string tag = Info.empty() ? std::string("NetworkPackage") : "NetworkPackage " + Info;
    if (error) {
        Log::Error(tag, text);
    } else {
        Log::Info(tag, text);
    }
}

}  // namespace Orvex::MP
