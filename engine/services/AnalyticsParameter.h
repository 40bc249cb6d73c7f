/*
 * Pairs a parameter name with its text or integer value, and lets callers pass literals and plain
 * numbers directly.
 */
#pragma once
#include <cstdint>
#include <string>
#include <variant>

// One named parameter of an analytics event: a text or an integer.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t> value;

    AnalyticsParameter(std::string name, std::string text) : name(std::move(name)), value(std::move(text)) {}
    // The text must not be null, since a std::string is built from it.
    AnalyticsParameter(std::string name, const char* text)
        : name(std::move(name)), value(std::string(text)) {}
    AnalyticsParameter(std::string name, std::int64_t number) : name(std::move(name)), value(number) {}
    // An exact match for int; without it a literal 0 would fit both the 64-bit and the pointer
    // constructor.
    AnalyticsParameter(std::string name, int number) : name(std::move(name)), value(std::int64_t{number}) {}
};
