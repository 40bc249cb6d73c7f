#pragma once
#include <functional>
#include <string>

namespace Orvex {

class SkyValues;

// An optional line sink for the sky's events (draws, state changes, values passes, flashes and
// thunder), each line stamped with the game time; off (and free) unless a tool sets it.
class SkyTrace {
public:
    static void SetSink(std::function<void(const std::string&)> sink);
    static bool enabled();

    static void Draw(const SkyValues& sky);
    static void State(const SkyValues& sky, const char* state);
    static void Pass(const SkyValues& sky);
    static void Line(const std::string& text);
};

}  // namespace Orvex
