#pragma once
#include <array>
#include <string>
#include <string_view>

class SystemRandom;

namespace Orvex::MP {

// The fallback player name: a given name, a family name and a number from 1 to 999, joined without
// separators ("EmmaReed417"). "Reed" stands twice in the family names, so it comes up twice as often.
class UserNames {
public:
    static const std::array<std::string_view, 95> _GenerateUsername_firstNames;
    static const std::array<std::string_view, 95> _GenerateUsername_lastNames;

    // Draws from the one process-wide generator (seeded by the platform); any thread.
    static std::string GenerateUserName();
    // The same draw from a given generator (tests seed it).
    static std::string GenerateUserName(SystemRandom& random);
};

}  // namespace Orvex::MP
