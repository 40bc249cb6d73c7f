#pragma once
#include <string_view>

// The deepest nesting of JSON arrays and objects in a text, counted outside strings. The text need
// not be valid JSON: outside input is measured before a parser, which recurses, ever sees it.
int JsonNestingDepth(std::string_view text);
