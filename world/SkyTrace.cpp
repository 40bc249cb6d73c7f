/*
 * Formats sky events as text lines for one process-wide sink. Draw, State and Pass build their
 * text and hand it to Line, which adds the time stamp and calls the sink; with no sink set they
 * return before any formatting.
 */
#include "world/SkyTrace.h"

#include "engine/core/Invariant.h"
#include "engine/core/Time.h"
#include "world/SkyValues.h"

namespace Orvex {

namespace {

std::function<void(const std::string&)>& Sink() {
    // A function-local static is built on first use, so the sink can be set even during static
    // initialisation.
    static std::function<void(const std::string&)> sink;
    return sink;
}

const char* ConditionName(SkyLightsRole::Condition condition) {
    // Indexed by the enum's number, so the order must match Condition; a value outside 0 to 5
    // reads as None.
    constexpr const char* names[] = {"Clear", "Rainy", "Cloudy", "Foggy", "AfterRain", "None"};
    const int index = int(condition);
    return index >= 0 && index < 6 ? names[index] : "None";
}

}  // namespace

// An empty function switches tracing off again.
void SkyTrace::SetSink(std::function<void(const std::string&)> sink) {
    Sink() = std::move(sink);
}

bool SkyTrace::enabled() {
    return static_cast<bool>(Sink());
}

void SkyTrace::Line(const std::string& text) {
    if (!Sink()) return;
    Sink()(Invariant::Format("t={0:0.00} {1}", Time::time(), text));
}

void SkyTrace::Draw(const SkyValues& sky) {
    if (!Sink()) return;
    Line(Invariant::Format("next target={0} countdown={1} speed={2} intensity={3}",
                           ConditionName(sky.nextWeather), sky.nextWeatherTime, sky.weatherChangeSpeed,
                           sky.weatherIntensity));
}

void SkyTrace::State(const SkyValues& sky, const char* state) {
    if (!Sink()) return;
    Line(Invariant::Format("state {0} current={1} next={2}", state, ConditionName(sky.currentWeather),
                           ConditionName(sky.nextWeather)));
}

void SkyTrace::Pass(const SkyValues& sky) {
    if (!Sink()) return;
    Line(Invariant::Format("pass hour={0} rain={1} cloud={2} mist={3} wetness={4}", sky.hourValue,
                           sky.rainIntensity, sky.cloudIntensity, sky.mistIntensity, sky.wetness));
}

}  // namespace Orvex
