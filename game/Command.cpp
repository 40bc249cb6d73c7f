#include "game/Command.h"

#include <cctype>

namespace Orvex {

std::string Command::Help(const Tokens&) const {
    std::string text = "$H$";
    text += HelpDescription();
    text += "Usage(s):\n";
    bool first = true;
    for (std::string_view usage : HelpUsages()) {
        if (!first) text += '\n';
        text += usage;
        first = false;
    }
    return text;
}

std::string Command::HelpInfo() const {
    std::string text = "Type '";
    text += Prefix();
    text += " help' for more information.";
    return text;
}

std::string Command::Error(std::string_view message) {
    std::string text = "$E$";
    text += message;
    return text;
}

std::string Command::MissingArgumentException() const {
    return "$E$ Missing argument(s)!\n" + HelpInfo();
}

std::string Command::InvalidArgumentException() const {
    return "$E$ Invalid argument(s)!\n" + HelpInfo();
}

std::string Command::NotImplementedException() const {
    std::string text = "$E$ ";
    text += Prefix();
    text += " command not implemented!";
    return text;
}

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
