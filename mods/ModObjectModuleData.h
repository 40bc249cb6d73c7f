#pragma once
#include <string>

namespace Orvex {

// The module name of one object, kept so that a later export writes it again.
struct ModObjectModuleData {
    std::string module;
};

}  // namespace Orvex
