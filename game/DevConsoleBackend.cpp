/*
 * Runs typed console lines against a static table of command objects. ApplyCommand splits the
 * line, finds the command by its first token, calls Help or Execute, and passes the reply through
 * ProcessOutput, which swaps the "$E$" and "$H$" marks for colour tags. ApplyCommands feeds it one
 * line at a time. The table is built on demand and can be replaced while a command runs, so
 * commands are held by shared pointer during a call.
 */
#include "game/DevConsoleBackend.h"

#include "game/AddCommand.h"
#include "game/ControlsCommand.h"
#include "game/EventCommand.h"
#include "game/FinishGameCommand.h"
#include "game/HelloWorldCommand.h"
#include "game/HelpCommand.h"
#include "game/OrientationCommand.h"
#include "game/SceneCommand.h"

namespace Orvex {

namespace {

// A function-local static, so the table is constructed at its first use and does not depend on the
// start-up order of other globals.
std::vector<std::shared_ptr<Command>>& List() {
    static std::vector<std::shared_ptr<Command>> list;
    return list;
}

// Changes only A to Z, so matching does not vary with the C locale as std::tolower would.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal in invariant lower case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

void DevConsoleBackend::RefreshCommandList() {
    // The table's order is the commands' declaration order.
    std::vector<std::shared_ptr<Command>> fresh;
    fresh.reserve(8);
    fresh.push_back(std::make_shared<AddCommand>());
    fresh.push_back(std::make_shared<ControlsCommand>());
    fresh.push_back(std::make_shared<EventCommand>());
    fresh.push_back(std::make_shared<FinishGameCommand>());
    fresh.push_back(std::make_shared<HelloWorldCommand>());
    fresh.push_back(std::make_shared<HelpCommand>());
    fresh.push_back(std::make_shared<OrientationCommand>());
    fresh.push_back(std::make_shared<SceneCommand>());
    // A command running now (help rebuilds the table) is held by its caller, so it outlives this.
    List() = std::move(fresh);
}

// The reference is to the live table, so a later RefreshCommandList invalidates iterators and
// element references taken from it.
const std::vector<std::shared_ptr<Command>>& DevConsoleBackend::GetCommandList() {
    if (List().empty()) RefreshCommandList();
    return List();
}

std::shared_ptr<Command> DevConsoleBackend::GetCommand(std::string_view prefix) {
    for (const std::shared_ptr<Command>& command : GetCommandList())
        if (EqualsIgnoringCase(prefix, command->Prefix())) return command;
    return nullptr;
}

std::string DevConsoleBackend::ApplyCommand(std::string_view command, bool refreshCommandList) {
    if (refreshCommandList) RefreshCommandList();
    const Command::Tokens tokens = Split(command);
    // Held for the call: the command may rebuild the table it came from.
    const std::shared_ptr<Command> found = GetCommand(tokens[0]);
    if (!found) return ProcessOutput(Command::Error(CommandNotFoundMessage));
    // Tested before Execute, so "controls HELP" gives the help text and no command sees "help" as
    // its first argument through this path.
    if (tokens.size() >= 2 && EqualsIgnoringCase("help", tokens[1]))
        return ProcessOutput(found->Help(tokens));
    return ProcessOutput(found->Execute(tokens));
}

// A single line gives plain output. Two lines "a" and "b" give a block headed `Command 1: "> a" `
// and one headed `Command 2: "> b" `, each followed by its reply.
std::string DevConsoleBackend::ApplyCommands(std::string_view commands) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = commands.find('\n', start);
        lines.push_back(
            commands.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // Checked after the push, so the last line is kept; input ending in a line break therefore
        // adds an empty last line, which is run too.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (lines.size() == 1) return ApplyCommand(lines[0], false);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += "Command ";
        text += std::to_string(i + 1);
        text += ": \"> ";
        text += lines[i];
        text += "\" ";
        text += ApplyCommand(lines[i], false);
        // The reply already ends in a line break, so these two leave two blank lines between
        // blocks.
        text += "\n\n";
    }
    return text;
}

std::string DevConsoleBackend::ProcessOutput(std::string_view output) {
    const auto coloured = [](std::string_view start, std::string_view text) {
        std::string line;
        line.reserve(start.size() + text.size() + ColorTagEnd.size() + 1);
        line += start;
        line += text;
        line += ColorTagEnd;
        line += '\n';
        return line;
    };
    // An empty reply means success, so a command that wants no message returns an empty string.
    if (output.empty()) return std::string(SuccessMessage) + '\n';
    // The mark is cut off before colouring: "$E$Command not found" becomes the bare message
    // between the red start tag and the end tag.
    if (output.starts_with(ErrorPrefix))
        return coloured(ErrorColorTagStart, output.substr(ErrorPrefix.size()));
    if (output.starts_with(HelpPrefix)) return coloured(HelpColorTagStart, output.substr(HelpPrefix.size()));
    std::string line;
    line.reserve(output.size() + 1);
    line += output;
    line += '\n';
    return line;
}

// Splitting "add  5", with two spaces, gives "add", "" and "5"; a trailing space likewise gives an
// empty last token, which counts towards tokens.size().
Command::Tokens DevConsoleBackend::Split(std::string_view line) {
    Command::Tokens tokens;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        if (space == std::string_view::npos) {
            tokens.emplace_back(line.substr(start));
            return tokens;
        }
        tokens.emplace_back(line.substr(start, space - start));
        start = space + 1;
    }
}

// Works on a copy, so the caller's text is untouched, and the bytes of multi-byte UTF-8 characters
// pass through unchanged.
std::string DevConsoleBackend::ToLowerInvariant(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

}  // namespace Orvex
