#pragma once
#include <string_view>

namespace Orvex {

// The steps a mod file's text goes through on reading, from the outside in; a failed read names one.
enum class ModLayer { None, File, Encryption, Compression, Json };

// "none", "file", "encryption", "compression", "json".
std::string_view ModLayerName(ModLayer layer);

}  // namespace Orvex
