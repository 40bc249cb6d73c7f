#pragma once
#include "game/Command.h"

namespace Orvex {

// "finish": moves the run's end trigger to the current truck.
class FinishGameCommand : public Command {
public:
    std::string_view Prefix() const override { return "finish"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
