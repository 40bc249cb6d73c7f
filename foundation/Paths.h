#pragma once
#include <string>

namespace Orvex {

// The streaming-assets folder, taken on first use.
class Paths {
public:
    static const std::string& STREAMING_ASSETS();
};

}  // namespace Orvex
