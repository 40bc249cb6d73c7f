#include "game/SceneCommand.h"

#include "engine/scene/SceneManager.h"
#include "game/DevConsoleBackend.h"

namespace Orvex {

std::string_view SceneCommand::HelpDescription() const {
    return "Handles various scene operations.";
}

std::vector<std::string_view> SceneCommand::HelpUsages() const {
    // Shown as it stands; the word the command takes is "reload".
    return {"• screen reload"};
}

std::string SceneCommand::Execute(const Tokens& tokens) {
    if (tokens.size() < 2) return MissingArgumentException();
    if (DevConsoleBackend::ToLowerInvariant(tokens[1]) != "reload") return InvalidArgumentException();
    // The active scene by its own name; no scene name is taken from the typed line.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name());
    return {};
}

}  // namespace Orvex
