/*
 * Handles number arguments in two stages: one pair of functions turns a bad number into an error
 * text before a step runs, the other reads the value and falls back instead of failing. An index
 * past the end counts as an argument left out.
 */
#include "StepChecks.h"

#include "app/toolkit/NumberOption.h"

namespace StepChecks {

std::string Real(const StepTable::Arguments& arguments, std::size_t index, const char* what, double min,
                 double max) {
    if (index >= arguments.size()) return {};
    const auto value = NumberOption::Real(what, arguments[index], min, max);
    return value ? std::string() : value.Error();
}

std::string Whole(const StepTable::Arguments& arguments, std::size_t index, const char* what, long long min,
                  long long max) {
    if (index >= arguments.size()) return {};
    const auto value = NumberOption::Whole(what, arguments[index], min, max);
    return value ? std::string() : value.Error();
}

double RealAt(const StepTable::Arguments& arguments, std::size_t index, double fallback) {
    if (index >= arguments.size()) return fallback;
    // The name is empty because the error text is dropped here. The range is deliberately wide; a
    // step's real limits belong in Real.
    const auto value = NumberOption::Real("", arguments[index], -1e30, 1e30);
    return value ? value.Value() : fallback;
}

long long WholeAt(const StepTable::Arguments& arguments, std::size_t index, long long fallback) {
    if (index >= arguments.size()) return fallback;
    // The bounds lie just inside the 64-bit range, which ends near 9.22e18.
    const auto value =
        NumberOption::Whole("", arguments[index], -9000000000000000000LL, 9000000000000000000LL);
    return value ? value.Value() : fallback;
}

}  // namespace StepChecks
