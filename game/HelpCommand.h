#pragma once
#include "game/Command.h"

namespace Orvex {

// "help": every command's help, one after the other.
class HelpCommand : public Command {
public:
    std::string_view Prefix() const override { return "help"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
