#pragma once
#include <string>

// Invariant-culture number text: decimal point ".", no locale involved anywhere.
namespace Text {

// Fixed-point text with the given number of decimals ("1.50", "-0.25").
std::string Fixed(double value, int decimals);

}  // namespace Text
