/*
 * Builds the replies shared by the console commands and parses their bool arguments. The error and
 * help texts begin with a three-character mark, which tells whoever prints a reply what kind it
 * is. The hints take the command word from the virtual Prefix(), so a subclass supplies only its
 * word, description and usages.
 */
#include "game/Command.h"

#include <cctype>

namespace Orvex {

std::string Command::Help(const Tokens&) const {
    const std::vector<std::string_view> usages = HelpUsages();
    const std::string_view description = HelpDescription();
    // The 3 is the length of "$H$" and the 10 that of "Usage(s):\n"; each usage adds one for a
    // line break, which is one more than needed.
    std::size_t size = 3 + description.size() + 10;
    for (std::string_view usage : usages) size += usage.size() + 1;
    std::string text;
    text.reserve(size);
    text += "$H$";
    text += description;
    text += "Usage(s):\n";
    bool first = true;
    for (std::string_view usage : usages) {
        if (!first) text += '\n';
        text += usage;
        first = false;
    }
    return text;
}

std::string Command::HelpInfo() const {
    return WithHelpInfo("");
}

std::string Command::WithHelpInfo(std::string_view before) const {
    constexpr std::string_view start = "Type '", end = " help' for more information.";
    std::string text;
    text.reserve(before.size() + start.size() + Prefix().size() + end.size());
    text += before;
    text += start;
    text += Prefix();
    text += end;
    return text;
}

std::string Command::Error(std::string_view message) {
    std::string text;
    text.reserve(3 + message.size());
    text += "$E$";
    text += message;
    return text;
}

std::string Command::MissingArgumentException() const {
    return WithHelpInfo("$E$ Missing argument(s)!\n");
}

std::string Command::InvalidArgumentException() const {
    return WithHelpInfo("$E$ Invalid argument(s)!\n");
}

std::string Command::NotImplementedException() const {
    std::string text = "$E$ ";
    text += Prefix();
    text += " command not implemented!";
    return text;
}

// Letter case is ignored, so "TRUE" reads as true; "1" or "true " fails and leaves the result
// false.
bool Command::ReadBool(std::string_view text, bool& result) {
    result = false;
    const auto equals = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equals("true")) {
        result = true;
        return true;
    }
    return equals("false");
}

}  // namespace Orvex
