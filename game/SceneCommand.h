#pragma once
#include "game/Command.h"

namespace Orvex {

// "scene reload": loads the active scene again.
class SceneCommand : public Command {
public:
    std::string_view Prefix() const override { return "scene"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
