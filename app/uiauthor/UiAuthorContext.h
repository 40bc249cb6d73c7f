#pragma once
#include <ostream>
#include <string>

#include "UiAuthorTree.h"

// Registered names the authoring commands look for.
namespace UiAuthorTypes {
constexpr const char* WindowType = "Orvex.UIWindow";
constexpr const char* TableType = "Orvex.CommonReferenceData";
constexpr const char* ViewType = "UIWindowView";
constexpr const char* SourceType = "Orvex.UIReferenceSource";

}  // namespace UiAuthorTypes

// What one authoring command works on.
struct UiAuthorContext {
    UiAuthorTree& tree;
    std::string path;  // the object the command works on
    Json& object;
    std::ostream& out;
    std::ostream& err;
};
