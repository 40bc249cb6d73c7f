#pragma once
#include "game/Command.h"

namespace Orvex {

// "hello-world": a reply for trying the console.
class HelloWorldCommand : public Command {
public:
    std::string_view Prefix() const override { return "hello-world"; }
    std::string Execute(const Tokens& tokens) override;
    std::string_view HelpDescription() const override;
    std::vector<std::string_view> HelpUsages() const override;
};

}  // namespace Orvex
