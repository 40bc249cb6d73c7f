// The weather machine of the sky: the lottery, the next target, the values loop, the step that
// fades one intensity toward its target, the wet road after rain, and the developer controls.
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/sky/RainEffect.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"
#include "world/SkyTrace.h"
#include "world/SkyValues.h"

namespace Orvex {

namespace {

constexpr int FastTicksPerCount = 20;  // 20 waits of 0.05 s make the countdown's second

}  // namespace

// Turns each entry's probability into that many tickets, so the odds are shares of the total:
// probabilities 3 and 1 give four tickets and a 75% chance for the first. An entry of 0 or less
// adds none. The shuffle changes only the order, since SetNextWeather draws a random index and
// removes nothing.
void SkyValues::BuildLottery() {
    std::vector<Condition> tickets;
    for (const WeatherContition& entry : weatherContitions)
        for (int i = 0; i < entry.probability; ++i) tickets.push_back(entry.condition);
    std::vector<int> numbers(tickets.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = int(i);
    reshuffle(numbers);
    shuffledWeather.clear();
    for (const int number : numbers) shuffledWeather.push_back(tickets[std::size_t(number)]);
    if (shuffledWeather.empty())
        Log::Error("SkyValues", "The weather lottery has no ticket; the sky stays clear");
}

// Shuffles in place and returns the same list. Step i swaps with a random position from i to n -
// 1, itself included, so places already settled are not touched again.
std::vector<int>& SkyValues::reshuffle(std::vector<int>& list) {
    const int n = int(list.size());
    for (int i = 0; i < n; ++i) std::swap(list[std::size_t(i)], list[std::size_t(Random::Range(i, n))]);
    return list;
}

// Expects nextWeather to still hold the target just finished: the lottery is drawn only after
// Clear, and anything else is followed by Clear. Rain therefore passes through drying and then a
// Clear stretch before the next draw.
void SkyValues::SetNextWeather() {
    Condition target = Condition::Clear;
    if (nextWeather == Condition::Clear && !shuffledWeather.empty())
        target = shuffledWeather[std::size_t(Random::Range(0, int(shuffledWeather.size())))];
    int countdown = 0;
    // For a Clear target the countdown is how long the present weather lasts, so currentWeather
    // must be up to date before the call: cloud stays 30 to 89 s, fog 90 to 199 s.
    if (target == Condition::Clear) {
        if (currentWeather == Condition::Cloudy)
            countdown = Random::Range(30, 90);
        else if (currentWeather == Condition::Foggy)
            countdown = Random::Range(90, 200);
        else
            countdown = Random::Range(120, 250);
    } else {
        countdown = Random::Range(140, 300);
    }
    switch (target) {
        case Condition::Cloudy:
            weatherChangeSpeed = float(Random::Range(4, 10));
            weatherIntensity = Random::Range(0.4f, 1.0f);
            countdown = Random::Range(120, 200);
            break;
        case Condition::Rainy:
            weatherChangeSpeed = float(Random::Range(10, 15));
            weatherIntensity = Random::Range(0.6f, 1.0f);
            break;
        case Condition::Foggy:
        case Condition::AfterRain:
            weatherChangeSpeed = float(Random::Range(5, 10));
            weatherIntensity = Random::Range(0.2f, 1.0f);
            break;
        // weatherIntensity keeps the old peak here, because StepToward measures the fade to zero
        // against it.
        default:
            weatherChangeSpeed = float(Random::Range(5, 10));
            break;
    }
    nextWeather = target;
    nextWeatherTime = countdown;
    weatherChancing = false;
    SkyTrace::Draw(*this);
}

// One pass every 1 s while quiet, every 0.05 s while a change, the wet phase or the drying runs;
// the countdown falls once per second at either tick.
Coroutine SkyValues::UpdateValues() {
    while (true) {
        UpdateSkyValues(false);
        if (nextWeatherTime > 0) {
            // The wet phase sets a countdown while weatherChancing is still true, so seconds also
            // pass at the fast tick: nineteen passes only wait and the twentieth lowers the
            // countdown.
            if (fastUptade || weatherChancing) {
                if (++timer != FastTicksPerCount) {
                    co_await *wfsf;
                    continue;
                }
                timer = 0;
            }
            --nextWeatherTime;
            if (fastUptade || nextWeatherTime == 0 || weatherChancing)
                co_await *wfsf;
            else
                co_await *wfs;
            continue;
        }
        // The countdown is at 0. The first pass here starts the change, and WeatherStep takes its
        // first step on the next pass.
        if (!weatherChancing) {
            weatherChancing = true;
            if (sky) sky->lightUpdateInterval = sky->ambientUpdateInterval = 0.2f;
            SkyTrace::State(*this, "Changing");
        }
        co_await *wfsf;
    }
}

void SkyValues::UpdateSkyValues(bool forced) {
    WeatherStep();
    RenderingPass(forced);
    SkyTrace::Pass(*this);
}

// x moves toward its target by clamp01(dt / (speed x curve(progress))) of the distance; a
// product of 0 or less completes the move at once (and never divides by zero).
void SkyValues::StepToward(float& value, float target, bool rising) {
    // Share of the peak reached; a peak of 0 counts as 1 to avoid the division. Falling from a
    // peak of 0.6, a value of 0.45 gives a ratio of 0.75 and a progress of 0.25.
    const float ratio = weatherIntensity != 0.0f ? value / weatherIntensity : 1.0f;
    const float progress = rising ? ratio : 1.0f - ratio;
    const float scale = weatherChangeSpeed * weatherChangeCurve.Evaluate(progress);
    // With a delta of 0.02 s, speed 10 and curve 1, one step covers 0.002 of the remaining
    // distance. Such steps keep shrinking, so the callers accept a margin of 0.01 as arrival.
    const float factor = scale > 0.0f ? Mathf::Clamp01(Time::deltaTime() / scale) : 1.0f;
    value += (target - value) * factor;
}

void SkyValues::FinishChange() {
    if (sky) {
        sky->lightUpdateInterval = _lUpdateInterval;
        sky->ambientUpdateInterval = _aUpdateInterval;
    }
    SetNextWeather();
    SkyTrace::State(*this, "Waiting");
}

void SkyValues::WeatherStep() {
    if (!weatherChancing || nextWeather == Condition::None) return;
    // Works downward too: a value above the new peak counts progress the other way, and the
    // absolute difference ends the change from either side.
    const auto rise = [this](float& value, Condition arrived) {
        StepToward(value, weatherIntensity, weatherIntensity > value);
        if (Mathf::Abs(value - weatherIntensity) > 0.01f) return;
        value = weatherIntensity;
        currentWeather = arrived;
        FinishChange();
    };
    const auto fall = [this](float& value) {
        StepToward(value, 0.0f, false);
        if (value > 0.01f) return;
        value = 0.0f;
        currentWeather = Condition::Clear;
        FinishChange();
    };
    switch (nextWeather) {
        case Condition::Clear:
            // currentWeather tells which intensity has to fade. With none of the three there is
            // nothing to fade, and the change ends at once.
            if (currentWeather == Condition::Foggy) {
                fall(mistIntensity);
            } else if (currentWeather == Condition::Cloudy) {
                fall(cloudIntensity);
            } else if (currentWeather == Condition::Rainy) {
                // Rain does not use fall, because its end leads to the wet phase instead of Clear.
                // The wetness follows the rain down to 0.75 and is then left alone until EndRain.
                StepToward(rainIntensity, 0.0f, false);
                if (rainIntensity >= 0.75f) SetRoadWetness(rainIntensity, false);
                if (rainIntensity <= 0.01f) EndRain();
            } else {
                currentWeather = Condition::Clear;
                FinishChange();
            }
            break;
        case Condition::Rainy:
            // From a dry sky, a peak of 0 would count as reached on the first step, without any
            // rain.
            if (weatherIntensity == 0.0f) weatherIntensity = 0.1f;
            rise(rainIntensity, Condition::Rainy);
            break;
        case Condition::Cloudy:
            rise(cloudIntensity, Condition::Cloudy);
            break;
        case Condition::Foggy:
            rise(mistIntensity, Condition::Foggy);
            break;
        case Condition::AfterRain:
            StepDrying();
            break;
        default:
            break;
    }
}

// The rain has stopped: the road is held fully wet, then dries; the loop keeps its fast tick.
void SkyValues::EndRain() {
    rainIntensity = 0.0f;
    SetRoadWetness(0.75f, false);
    _wtns = 0.75f;
    // currentWeather stays Rainy and weatherChancing stays true, so WeatherStep keeps running and
    // now reaches StepDrying.
    nextWeather = Condition::AfterRain;
    weatherChangeSpeed = 10.0f;
    // StepDrying waits until 30 s are left: 60 holds the road wet for 30 s first, while 30 lets
    // the drying begin at once.
    nextWeatherTime = stopRainArea ? 30 : 60;
    afterRain = true;
    SkyTrace::State(*this, "Wet");
}

void SkyValues::StepDrying() {
    if (nextWeatherTime > 30) return;
    if (afterRain && _wtns == 0.75f) SkyTrace::State(*this, "Drying");
    // Removes a share of what is left, 0.2% for a delta of 0.02 s, so the value would only creep
    // toward 0; the cut at 0.03 ends it.
    _wtns *= 1.0f - Mathf::Clamp01(Time::deltaTime() / 10.0f);
    if (_wtns <= 0.03f) _wtns = 0.0f;
    SetRoadWetness(_wtns, false);
    if (wetness > 0.0f) return;
    afterRain = false;
    nextWeatherTime = 0;
    currentWeather = Condition::Clear;
    if (sky) {
        sky->lightUpdateInterval = _lUpdateInterval;
        sky->ambientUpdateInterval = _aUpdateInterval;
    }
    SetRainItems(false);
    SetNextWeather();
    SkyTrace::State(*this, "Waiting");
}

void SkyValues::ResetSky() {
    // The list holds the addresses of the fields, so the assignment below empties the fields
    // themselves and not copies.
    for (Ref<GameObject>* object : {&rainSystem, &dropWipers, &tireParticles, &puddles, &tireParticless}) {
        if (*object) Object::Destroy(*object);
        *object = {};
    }
    rainParticles = {};
    _lastRainIntensity = _lastCloudIntensity = _lastMistIntensity = 0.0f;
    isDaySet = false;
    afterRain = false;
    isRainSet = false;
    isRainMaterialSet = false;
}

// Only sets the goal: the loop counts the second down and starts the fade. weatherChangeSpeed
// keeps its last value.
void SkyValues::StartRain() {
    nextWeather = Condition::Rainy;
    nextWeatherTime = 1;
    weatherIntensity = 1.0f;
}

void SkyValues::StopRain() {
    nextWeatherTime = 1;
    weatherIntensity = 1.0f;
    // Set even if the rain had not fully arrived, so that the Clear case of WeatherStep fades
    // rainIntensity.
    currentWeather = Condition::Rainy;
    nextWeather = Condition::Clear;
}

void SkyValues::SetTime() {
    if (time) time->hour = Slider("UI/Debug/Time");
    // This pass also runs WeatherStep, so a change in progress advances by one step.
    UpdateSkyValues(false);
}

void SkyValues::SetRain() {
    const float value = Slider("UI/Debug/Rain");
    if (value != 0.0f) {
        weatherIntensity = value;
        currentWeather = Condition::Clear;
        nextWeather = Condition::Rainy;
    } else {
        // A slider at 0 asks for a fade-out and leaves weatherIntensity alone, as the peak to
        // measure the fade from.
        currentWeather = Condition::Rainy;
        nextWeather = Condition::Clear;
    }
    nextWeatherTime = 2;
    // With a delta of 0.02 s and curve 1, each step closes 20% of the gap, against 2% at the speed
    // of 1 used for cloud and mist.
    weatherChangeSpeed = 0.1f;
    if (Slider("UI/Debug/Mist") != 0.0f) SetSlider("UI/Debug/Mist", 0.0f);
}

void SkyValues::SetCloudy() {
    const float value = Slider("UI/Debug/Cloudy");
    if (value != 0.0f) {
        weatherIntensity = value;
        currentWeather = Condition::Clear;
        nextWeather = Condition::Cloudy;
    } else {
        currentWeather = Condition::Cloudy;
        nextWeather = Condition::Clear;
    }
    nextWeatherTime = 1;
    weatherChangeSpeed = 1.0f;
}

// Follows the scheme of SetRain. Each of the two resets the other's slider, but neither writes the
// other's intensity here.
void SkyValues::SetMist() {
    const float value = Slider("UI/Debug/Mist");
    if (value != 0.0f) {
        weatherIntensity = value;
        currentWeather = Condition::Clear;
        nextWeather = Condition::Foggy;
    } else {
        currentWeather = Condition::Foggy;
        nextWeather = Condition::Clear;
    }
    nextWeatherTime = 1;
    weatherChangeSpeed = 1.0f;
    if (Slider("UI/Debug/Rain") != 0.0f) SetSlider("UI/Debug/Rain", 0.0f);
}

}  // namespace Orvex
