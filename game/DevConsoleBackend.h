#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/Command.h"

namespace Orvex {

// The developer console's command table: splits a typed line, dispatches it to its command and
// turns the reply into a coloured output line. The table is a fixed list of one instance of each
// command class; nothing typed reaches anything but these commands. Main thread only.
class DevConsoleBackend {
public:
    static constexpr std::string_view SuccessMessage = "<color=green>Command Executed</color>";
    static constexpr std::string_view CommandNotFoundMessage = "Command not found";
    static constexpr std::string_view ErrorPrefix = "$E$";
    static constexpr std::string_view HelpPrefix = "$H$";
    static constexpr std::string_view ErrorColorTagStart = "<color=red>";
    static constexpr std::string_view HelpColorTagStart = "<color=yellow>";
    static constexpr std::string_view ColorTagEnd = "</color>";
    // The longest line the console's input takes, in characters.
    static constexpr int MaxLineLength = 256;

    // Rebuilds the table: one new instance of each command, in the order the classes are declared.
    static void RefreshCommandList();
    // The table (built on first use when nothing built it yet).
    static const std::vector<std::shared_ptr<Command>>& GetCommandList();
    // The first command whose word equals `prefix`, both in invariant lower case; null when none.
    static std::shared_ptr<Command> GetCommand(std::string_view prefix);

    // Runs one typed line; returns its output line (ending in a line break).
    static std::string ApplyCommand(std::string_view command, bool refreshCommandList);
    // Runs several lines (one per line break); more than one are numbered in the output.
    static std::string ApplyCommands(std::string_view commands);
    // A reply as an output line: empty is the success message, "$E$" red, "$H$" yellow, any other
    // reply as it is; a line break follows.
    static std::string ProcessOutput(std::string_view output);

    // The line split at every space; two spaces in a row give an empty token.
    static Command::Tokens Split(std::string_view line);
    // ASCII letters lowered, every other byte as it is.
    static std::string ToLowerInvariant(std::string_view text);
};

}  // namespace Orvex
