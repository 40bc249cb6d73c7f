#pragma once
#include "game/Command.h"

namespace Orvex {

// "event police|refugee|hitchhiker|distress": a roadside event's trigger around the current truck.
class EventCommand : public Command {
public:
    std::string_view Prefix() const override { return "event"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
