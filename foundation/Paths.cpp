/*
 * Converts the folder's path to text once and returns that same string on every call.
 */
#include "foundation/Paths.h"

#include "engine/store/Folders.h"

namespace Orvex {

const std::string& Paths::STREAMING_ASSETS() {
    static const std::string path = Folders::StreamingAssets().string();
    return path;
}

}  // namespace Orvex
