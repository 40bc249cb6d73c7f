#pragma once
#include <string>

#include "engine/scene/ReflectionContext.h"

// Writes a changed scene or template document in the formatting of the file it was read from:
// every value equal to the file's keeps the file's text byte for byte, members and elements keep
// their order and spacing, and only changed or new values are written afresh (on one line).
class UiAuthorFormat {
public:
    // `originalText` must be the JSON text `updated` was read from (before the changes).
    static std::string Write(const std::string& originalText, const Json& updated);
};
