#pragma once
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

// Writes a JSON value as "prefix.key=value" lines, one per leaf: object members as ".key", array
// items as "[i]", integers as they are, other numbers in the invariant float text, strings bare.
class JsonLines {
public:
    static void Write(std::ostream& out, const std::string& prefix, const nlohmann::json& value);
};
