/*
 * Keeps the tag names in one process-wide list whose positions are the tag indices; names are only
 * appended, so an index once handed out keeps its meaning.
 */
#include "engine/scene/Tags.h"

namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names{"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                          "MainCamera", "Player",  "GameController"};
    return names;
}
}  // namespace

bool Tags::Add(std::string_view name) {
    if (name.empty()) return false;
    if (IndexOf(name) < 0) Names().emplace_back(name);
    return true;
}

int Tags::IndexOf(std::string_view name) {
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}

// Returns a reference into the list, which a later Add may move; copy it to keep it.
const std::string& Tags::NameOf(int index) {
    const auto& names = Names();
    return index >= 0 && std::size_t(index) < names.size() ? names[std::size_t(index)] : names[0];
}

std::vector<std::string> Tags::All() {
    return Names();
}
