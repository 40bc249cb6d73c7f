#pragma once
#include <optional>
#include <string>

namespace Orvex {

// One stored member of a component: its declared type's qualified name, its name and its JSON text.
struct ModSerializedVariable {
    std::string type;
    std::string name;
    std::optional<std::string> value;  // nothing when the member held no value (written as null)
};

}  // namespace Orvex
