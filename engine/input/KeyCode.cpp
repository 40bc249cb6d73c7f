/*
 * Translates between key codes and their text, using two tables expanded from one macro list so
 * that both share the enum's indexes. Name lookup is a linear search that ignores case and accepts
 * either spelling.
 */
#include "engine/input/KeyCode.h"

#include "engine/core/Invariant.h"

namespace {

constexpr std::string_view LookupNames[] = {
#define TRUCKGAME_KEY_NAME(name, text) text,
    TRUCKGAME_KEY_CODES(TRUCKGAME_KEY_NAME)
#undef TRUCKGAME_KEY_NAME
};

constexpr std::string_view MemberNames[] = {
#define TRUCKGAME_KEY_MEMBER(name, text) #name,
    TRUCKGAME_KEY_CODES(TRUCKGAME_KEY_MEMBER)
#undef TRUCKGAME_KEY_MEMBER
};

// Guards the unchecked use of a key code as a table index.
static_assert(sizeof(LookupNames) / sizeof(LookupNames[0]) == KeyCodeCount);

}  // namespace

// An out-of-range code gives an empty view; otherwise the view points at static text and stays
// valid.
std::string_view KeyCodeName(KeyCode key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < KeyCodeCount ? LookupNames[index] : std::string_view();
}

std::string_view KeyCodeMemberName(KeyCode key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < KeyCodeCount ? MemberNames[index] : std::string_view();
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name.empty() || name.size() > 32) return std::nullopt;
    std::string lower = Invariant::ToLower(name);
    if (lower == "[enter]") return KeyCode::KeypadEnter;
    // "joystick 1 button N": the first gamepad's buttons are the gamepad buttons.
    constexpr std::string_view firstPad = "joystick 1 button ";
    // Rewrites "joystick 1 button 3" to "joystick button 3" before the search.
    if (lower.rfind(firstPad, 0) == 0) lower = "joystick button " + lower.substr(firstPad.size());
    for (int i = 1; i < KeyCodeCount; ++i) {
        // The input is lowered but the table is not, so a lookup text containing capitals would
        // not match here.
        if (lower == LookupNames[i] || Invariant::EqualsIgnoreCase(name, MemberNames[i]))
            return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}
