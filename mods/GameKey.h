#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Orvex {

// The game a mod file belongs to; its number is the source of the file's AES key text.
// The numbers are configuration ("mods.gameKeys.<Name>" in the settings), never written in code
// paths that log; changing one makes every file written under the old number unreadable.
enum class GameKey { Bexmoor, Caldrith };

std::string_view GameKeyName(GameKey key);
std::optional<GameKey> ParseGameKey(std::string_view name);

// The configured number of the member.
long long GameKeyNumber(GameKey key);
// The key text of the AES layer: the decimal text of the member's number.
std::string GameKeyText(GameKey key);

}  // namespace Orvex
