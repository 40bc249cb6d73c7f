#pragma once
#include <cstddef>
#include <string>

#include "UiAuthorContext.h"

// The commands that fill reference tables and sources from a window's fields. Each returns the
// exit code (0 done, 1 a failure said on the context's error stream); a failure changes nothing.
class UiAuthorGather {
public:
    // A window's table from the window on the same object, portrait sides only.
    static int Table(UiAuthorContext& c);
    // A view's reference source from the window on the view's parent.
    static int Source(UiAuthorContext& c);
    // Each element of the source's list under `key` as its object's `typeName` component.
    static int ListGetComponents(UiAuthorContext& c, const std::string& key, const std::string& typeName);

    // One dictionary entry in the stored form.
    static Json Entry(std::size_t index, const std::string& key, Json value);
};
