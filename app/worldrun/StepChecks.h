#pragma once
#include <string>

#include "StepTable.h"

// Argument checks the steps share; each returns an error text, empty when the argument is good.
namespace StepChecks {

// A real number in [min, max] at `index`, when present.
std::string Real(const StepTable::Arguments& arguments, std::size_t index, const char* what, double min,
                 double max);
// A whole number in [min, max] at `index`, when present.
std::string Whole(const StepTable::Arguments& arguments, std::size_t index, const char* what, long long min,
                  long long max);
double RealAt(const StepTable::Arguments& arguments, std::size_t index, double fallback);
long long WholeAt(const StepTable::Arguments& arguments, std::size_t index, long long fallback);

}  // namespace StepChecks
