#pragma once
#include "engine/core/Result.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <string_view>

// Reads the numbers given on a tool's command line, each against the range the option allows.
//
// - The whole text must be the number: "12x", "", "1e3" for a whole number are refused.
// - Real numbers must be finite: "nan" and "inf" are refused whatever the range.
// - The error names the option and the range, ready to print after the tool's name.
class NumberOption {
public:
    static Result<std::int64_t> Whole(std::string_view option, std::string_view text, std::int64_t min,
                                      std::int64_t max);
    static Result<double> Real(std::string_view option, std::string_view text, double min, double max);
    // A TCP or UDP port: 1 to 65535.
    static Result<int> Port(std::string_view option, std::string_view text);
    // "X,Y,Z": three finite numbers of 32-bit range.
    static Result<Vector3> Vector(std::string_view option, std::string_view text);
};
