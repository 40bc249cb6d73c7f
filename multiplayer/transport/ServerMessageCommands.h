#pragma once
#include "multiplayer/transport/ServerCommand.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::MP {

class MultiPlayer;
class SessionCore;

// The server's requests of the client: a method call by name, a scene load, a web address to open,
// the players' main and secondary networked objects, and user-interface requests and their removal.
//
// - Route runs on the thread processing the run: it reads the command's value and posts one step to
//   the main thread, in command order; a value of the wrong form throws (the dispatcher skips the
//   command with one logged error).
// - Answers go out as "Callback-Response" with the request's callback id (MultiPlayer::UiResponse).
// - Scene loads reach only the game's own scenes (a plain name with a scene file, or one of the build
//   list when the game set one); web addresses open only for http and https, through the engine's
//   URL opener (an argument vector, never a shell).
class ServerMessageCommands {
public:
    static void Route(SessionCore& session, const ServerCommand& command);

    // The main-thread steps.
    static void LoadScene(MultiPlayer& mp, std::int32_t callbackId, const std::vector<std::string>& texts);
    static void OpenUrl(const std::string& address);
    static void SetNetworkObject(MultiPlayer& mp, std::int32_t playerServerId, std::int32_t serverObjectId,
                                 bool secondary);
    static void UiRequest(MultiPlayer& mp, const std::string& command, std::int32_t callbackId,
                          const std::vector<std::string>& texts);
    static void UiRemove(MultiPlayer& mp, std::int32_t callbackId);

    // A server text as the UI gets it: control characters (but line breaks and tabs) removed, at most
    // MaxUiTextBytes long, cut at a character boundary.
    static constexpr std::size_t MaxUiTextBytes = 4096;
    static std::string PlainUiText(const std::string& text);
    // Whether the name is one of the game's own scenes.
    static bool IsGameScene(const std::string& name);
};

}  // namespace Orvex::MP
