#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvex::MP {

// The list texts of the rules for other players' copies, read the way the owner's description
// writes them.
//
// - Entries are split at ", ", ",\n", "\n," and "\n" (a lone "," does not split), trimmed, and empty
//   entries are skipped.
// - A component entry is "Type" (the copy itself), "path:Type" (the child at that relative path), or
//   "*Type" optionally followed by "!Class!Class..." (every component of the type in the copy's
//   hierarchy except on objects carrying one of the classes). The "*" form needs an entry without
//   ":"; elsewhere a "!" part is cut off.
class OtherPlayerLists {
public:
    static std::vector<std::string> Split(std::string_view text);

    struct ComponentEntry {
        enum class Form { Self, Path, Everywhere };
        Form form = Form::Self;
        std::string path;                   // the Path form's relative path
        std::string type;                   // a full type name or a pattern with "%" or "?"
        std::vector<std::string> excluded;  // the Everywhere form's class names
        bool Pattern() const { return type.find_first_of("%?") != std::string::npos; }
    };
    static ComponentEntry ParseComponentEntry(std::string_view entry);
};

}  // namespace Orvex::MP
