#pragma once
#include "game/Command.h"

namespace Orvex {

// "add card|money|energy": adds to the player's profile.
class AddCommand : public Command {
public:
    std::string_view Prefix() const override { return "add"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
