/*
 * Measures a text's nesting; a depth equal to the limit passes.
 */
#include "mods/JsonDepth.h"

#include "engine/core/JsonNesting.h"

namespace Orvex {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    return JsonNestingDepth(text) <= maxDepth;
}

}  // namespace Orvex
