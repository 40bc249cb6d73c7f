#pragma once
#include <string_view>

namespace Orvex {

// Deepest nesting of arrays and objects that mod JSON may have. An exported object tree uses two
// levels per object generation, so this allows trees far deeper than any vehicle or map.
inline constexpr int MaxModJsonDepth = 256;

// True when the JSON text nests arrays and objects no deeper than maxDepth. Brackets inside strings
// do not count; the text need not be valid JSON (the parser checks that afterwards).
bool JsonDepthWithin(std::string_view text, int maxDepth = MaxModJsonDepth);

}  // namespace Orvex
