/*
 * Answers one console command with a fixed text; the tokens are ignored, so extra arguments change
 * nothing.
 */
#include "game/HelloWorldCommand.h"

namespace Orvex {

std::string_view HelloWorldCommand::HelpDescription() const {
    return "Returns 'Hello World!' for testing purposes.";
}

std::vector<std::string_view> HelloWorldCommand::HelpUsages() const {
    return {"• hello-world"};
}

std::string HelloWorldCommand::Execute(const Tokens&) {
    return "Hello World!";
}

}  // namespace Orvex
