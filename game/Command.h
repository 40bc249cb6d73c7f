#pragma once
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Orvex {

// One developer console command. A reply is marked by its first three characters: "$E$" an
// error, "$H$" a help text; an empty reply means success. Commands keep no state.
class Command {
public:
    using Tokens = std::vector<std::string>;  // the typed line split at spaces; [0] is the word

    virtual ~Command() = default;
    // The command word.
    virtual std::string_view Prefix() const = 0;
    // The reply to a typed line.
    virtual std::string Execute(const Tokens& tokens) = 0;
    virtual std::string_view HelpDescription() const = 0;
    virtual std::vector<std::string_view> HelpUsages() const = 0;

    // "$H$", the description, "Usage(s):" and a line break, then the usage lines one per line.
    std::string Help(const Tokens& tokens) const;
    // "Type '<prefix> help' for more information."
    std::string HelpInfo() const;
    static std::string Error(std::string_view message);
    std::string MissingArgumentException() const;
    std::string InvalidArgumentException() const;
    std::string NotImplementedException() const;

    // Reads an int, float or bool from the whole text: true and the value when it reads; false
    // and the type's default otherwise, and for any other type.
    template <class T>
    static bool GetArgumentValue(std::string_view argument, T& result);

private:
    // `before`, then the help hint, in one allocation.
    std::string WithHelpInfo(std::string_view before) const;
    static bool ReadBool(std::string_view text, bool& result);
};

template <class T>
bool Command::GetArgumentValue(std::string_view argument, T& result) {
    result = T{};
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(argument, result);
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
        // A leading "+" reads as the number without it.
        if (argument.size() > 1 && argument[0] == '+' && argument[1] != '-' && argument[1] != '+')
            argument.remove_prefix(1);
        T value{};
        const char* end = argument.data() + argument.size();
        const auto [stop, error] = std::from_chars(argument.data(), end, value);
        if (argument.empty() || error != std::errc() || stop != end) return false;
        result = value;
        return true;
    } else {
        return false;
    }
}

}  // namespace Orvex
