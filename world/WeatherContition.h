#pragma once
#include "truck/SkyLightsRole.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// One entry of the sky's weather lottery: a condition and its number of tickets.
struct WeatherContition {
    SkyLightsRole::Condition condition = SkyLightsRole::Condition::Clear;
    int probability = 0;

    static void Reflect(TypeBuilder<WeatherContition>& type);
};

}  // namespace Orvex
