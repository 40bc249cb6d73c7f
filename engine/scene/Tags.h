#pragma once
#include <string>
#include <string_view>
#include <vector>

// The registry of tag names. "Untagged" (index 0) is every object's default; the engine's usual
// tags ("Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController") exist from the
// start and games add theirs with Add.
class Tags {
public:
    // Adds a tag (no-op when present); false for an empty name.
    static bool Add(std::string_view name);
    // The tag's index, -1 when unknown.
    static int IndexOf(std::string_view name);
    // The tag's name; "Untagged" for an unknown index.
    static const std::string& NameOf(int index);
    static std::vector<std::string> All();
};
