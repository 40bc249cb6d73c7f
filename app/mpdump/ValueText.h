#pragma once
#include "multiplayer/transport/NetValue.h"

#include <string>

namespace Orvex::MP {

// A command value as one line of text: numbers in shortest form, texts as JSON strings, vectors as
// "(x, y)", arrays in brackets, JSON compact; "-" for no value.
std::string ValueText(const NetValue& value);

}  // namespace Orvex::MP
