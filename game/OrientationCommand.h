#pragma once
#include "game/Command.h"

namespace Orvex {

// "orientation WORD": not built; replies so.
class OrientationCommand : public Command {
public:
    std::string_view Prefix() const override { return "orientation"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
