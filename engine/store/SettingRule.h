#pragma once
#include <string>
#include <vector>

// What one setting must hold; Settings::Check reports each present value that does not.
// Values are checked as the Settings getters read them, so a value that passes reads as itself.
struct SettingRule {
    enum class Kind { Text, Integer, Number, Flag, Choice };

    std::string key;
    Kind kind = Kind::Text;
    double min = 0.0;                  // Integer and Number: the closed range; Text: the length in bytes
    double max = 0.0;                  // (a Text with max 0 may be any length)
    std::vector<std::string> choices;  // Choice: the texts allowed

    static SettingRule Text(std::string key, double minBytes = 0.0, double maxBytes = 0.0) {
        return {std::move(key), Kind::Text, minBytes, maxBytes, {}};
    }
    static SettingRule Integer(std::string key, double min, double max) {
        return {std::move(key), Kind::Integer, min, max, {}};
    }
    static SettingRule Number(std::string key, double min, double max) {
        return {std::move(key), Kind::Number, min, max, {}};
    }
    static SettingRule Flag(std::string key) { return {std::move(key), Kind::Flag, 0.0, 0.0, {}}; }
    static SettingRule Choice(std::string key, std::vector<std::string> choices) {
        return {std::move(key), Kind::Choice, 0.0, 0.0, std::move(choices)};
    }
};
