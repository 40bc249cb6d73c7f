#include "game/HelpCommand.h"

#include "game/DevConsoleBackend.h"

namespace Orvex {

std::string_view HelpCommand::HelpDescription() const {
    return "Displays available commands.";
}

std::vector<std::string_view> HelpCommand::HelpUsages() const {
    return {"• help"};
}

std::string HelpCommand::Execute(const Tokens& tokens) {
    DevConsoleBackend::RefreshCommandList();
    // A copy: the list holds this command's replacement now, and may be rebuilt again.
    const std::vector<std::shared_ptr<Command>> commands = DevConsoleBackend::GetCommandList();
    std::string text;
    for (const std::shared_ptr<Command>& command : commands) {
        text += "• ";
        text += command->Prefix();
        text += ": ";
        text += std::string_view(command->Help(tokens)).substr(DevConsoleBackend::HelpPrefix.size());
    }
    return text;
}

}  // namespace Orvex
