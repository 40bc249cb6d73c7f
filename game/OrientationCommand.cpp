/*
 * Answers the command with text alone: fewer than two tokens get the missing-argument reply,
 * longer input the not-implemented reply, whatever the word.
 */
#include "game/OrientationCommand.h"

namespace Orvex {

std::string_view OrientationCommand::HelpDescription() const {
    return "Sets the game orientation.";
}

std::vector<std::string_view> OrientationCommand::HelpUsages() const {
    return {"• orientation portrait", "• orientation landscape"};
}

std::string OrientationCommand::Execute(const Tokens& tokens) {
    if (tokens.size() < 2) return MissingArgumentException();
    return NotImplementedException();
}

}  // namespace Orvex
