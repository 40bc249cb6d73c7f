#pragma once
#include "game/Command.h"

namespace Orvex {

// "controls WORD": stores the driving control scheme and applies it to the controls and the input.
class ControlsCommand : public Command {
public:
    std::string_view Prefix() const override { return "controls"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
