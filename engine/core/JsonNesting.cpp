/*
 * Measures bracket depth in one pass, ignoring brackets inside strings.
 */
#include "engine/core/JsonNesting.h"

int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            // A stray closer at depth 0 is ignored, so "]][" gives 1.
            if (depth > 0) --depth;
        }
    }
    return deepest;
}
