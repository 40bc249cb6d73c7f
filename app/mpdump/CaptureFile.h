#pragma once
#include "engine/core/Result.h"

#include <string>

namespace Orvex::MP {

// Reads a whole capture file; a folder, a missing file or a read error is a failure saying so.
Result<std::string> ReadCaptureFile(const std::string& path);

}  // namespace Orvex::MP
