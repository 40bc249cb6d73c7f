// The run options Time and Weather, applied to the sky each time the player's truck has spawned.
#include "engine/core/Random.h"
#include "engine/sky/SkyTime.h"
#include "game/GameManager.h"
#include "world/SkyValues.h"
#include "world/WorldManager.h"

namespace Orvex {

namespace {

Ref<SkyValues> Sky() {
    const Ref<GameManager> game = GameManager::Instance();
    return game ? RefCast<SkyValues>(game->skyValues) : Ref<SkyValues>();
}

}  // namespace

void WorldManager::UpdateSky(bool reset) {
    if (!Sky()) return;
    StartCoroutine(UpdateSkyRoutine(reset));
}

// A reset pass, then a plain pass: reset the sky, pin the clock and the intensities, set the
// weather, and a second later build or remove the rain rig and force a values pass.
Coroutine WorldManager::UpdateSkyRoutine(bool reset) {
    using Condition = SkyValues::Condition;
    Ref<SkyValues> sky = Sky();
    if (reset) sky->ResetSky();
    co_await WaitForEndOfFrame{};
    if (!(sky = Sky())) co_return;
    sky->SetDryShaderInstantly();
    if (sky->time) {
        sky->time->progressTime = _time == Enums::Time::Realistic;
        constexpr float Hours[] = {-1.0f, 9.8f, 0.0f, 5.5f, 18.8f};
        if (_time != Enums::Time::Realistic) sky->time->hour = Hours[int(_time)];
    }
    if (_weather != Enums::Weather::Realistic) {
        sky->rainIntensity = sky->mistIntensity = sky->cloudIntensity = 0.0f;
        sky->weatherIntensity = 1.0f;
    } else {
        sky->nextWeather = Condition(Random::Range(0, 5));
    }
    co_await WaitForEndOfFrame{};
    if (!(sky = Sky())) co_return;
    bool raining = false;
    switch (_weather) {
        case Enums::Weather::Clear:
            sky->currentWeather = Condition::Clear;
            sky->nextWeather = Condition::None;
            break;
        case Enums::Weather::Rainy:
            sky->currentWeather = Condition::Rainy;
            sky->nextWeather = Condition::None;
            sky->rainIntensity = 1.0f;
            sky->isRainMaterialSet = false;
            sky->SetRoadWetness(1.0f, true);
            raining = true;
            break;
        case Enums::Weather::Foggy:
            sky->currentWeather = Condition::Foggy;
            sky->nextWeather = Condition::None;
            sky->mistIntensity = 1.0f;
            break;
        case Enums::Weather::Cloudy:
            sky->currentWeather = Condition::Cloudy;
            sky->nextWeather = Condition::None;
            sky->cloudIntensity = 1.0f;
            break;
        default:
            break;
    }
    co_await WaitForSeconds(1.0f);
    if (!(sky = Sky())) co_return;
    sky->SetRainItems(raining);
    sky->UpdateSkyValues(true);
    if (reset) UpdateSky(false);
}

}  // namespace Orvex
