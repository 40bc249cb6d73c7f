/*
 * Follows the weather through its cycle: a ticket list decides the next target, a countdown runs,
 * one intensity moves to its goal, and the arrival sets the next target. Rain takes a detour
 * through AfterRain, where the road dries before the sky counts as clear. Most tests put the sky
 * into the middle of this cycle by writing nextWeather, currentWeather, nextWeatherTime and
 * weatherChancing by hand, then run a single pass or some seconds. Those fields have to agree with
 * each other, since together they say which step comes next. Checks on random draws repeat them
 * often enough for tight bounds.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "SkyFixture.h"
#include "engine/ui/Slider.h"
#include "world/SkyTrace.h"
#include "world/WorldManager.h"

namespace Orvex::WorldTesting {

namespace {

// Tracks the smallest and largest value seen. It starts inside out, so the first Add sets both
// ends; with nothing added lo stays above hi.
struct Range {
    float lo = 1e9f, hi = -1e9f;
    void Add(float v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

}  // namespace

TEST_F(SkyTest, LotteryHoldsOneTicketPerProbabilityAndDrawsInProportion) {
    const Ref<SkyValues> sky = MakeSky(12.0f, [](SkyValues& s) {
        s.weatherContitions = {{Condition::Clear, 2}, {Condition::Foggy, 0}, {Condition::Rainy, 1}};
    });
    // 2 + 0 + 1 tickets: a weather with probability 0 has no entry and can't be drawn.
    ASSERT_EQ(sky->shuffledWeather.size(), 3u);
    EXPECT_EQ(std::count(sky->shuffledWeather.begin(), sky->shuffledWeather.end(), Condition::Rainy), 1);
    EXPECT_EQ(std::count(sky->shuffledWeather.begin(), sky->shuffledWeather.end(), Condition::Foggy), 0);
    int rainy = 0;
    constexpr int Draws = 3000;
    for (int i = 0; i < Draws; ++i) {
        // Put back before each draw, because SetNextWeather looks at the current target first:
        // after a rainy one it goes to clear without using a ticket.
        sky->nextWeather = Condition::Clear;
        sky->SetNextWeather();
        rainy += sky->nextWeather == Condition::Rainy ? 1 : 0;
    }
    // One ticket in three. Over 3000 draws the spread is about 0.009, so 0.04 leaves ample room.
    EXPECT_NEAR(float(rainy) / Draws, 1.0f / 3.0f, 0.04f);
}

// Drawing j from [i, n) gives every order the same chance; drawing it from [0, n) would not.
TEST_F(SkyTest, ReshuffleGivesEveryOrderTheSameChance) {
    std::map<std::array<int, 3>, int> seen;
    constexpr int Rounds = 12000;
    for (int i = 0; i < Rounds; ++i) {
        // A fresh sorted list each round; shuffling the same list on and on would even out a
        // biased shuffle and hide it.
        std::vector<int> list{0, 1, 2};
        SkyValues::reshuffle(list);
        ++seen[{list[0], list[1], list[2]}];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Drawing from the whole list gives 27 equally likely paths for 6 orders, so an order gets
    // 4/27 = 0.148 or 5/27 = 0.185. Both are about 0.019 away from 1/6 and fail the bound of
    // 0.012, while an even shuffle over 12000 rounds spreads by about 0.003.
    for (const auto& [order, count] : seen) EXPECT_NEAR(float(count) / Rounds, 1.0f / 6.0f, 0.012f);
}

TEST_F(SkyTest, NextWeatherDrawsEachRangeWithIntegerUpperBoundsExcluded) {
    // One row of the draw: the single ticket, the target and weather before the call, the target
    // expected after it, and the ranges for countdown, change speed and intensity. The upper ends
    // of the two integer ranges are written as exclusive.
    struct Case {
        Condition ticket, before, current;
        Condition target;
        int countLo, countHi, speedLo, speedHi;
        float intensityLo, intensityHi;  // -1: unchanged
        const char* why;
    };
    // The first four rows start from clear and take the ticket. The last four start from another
    // target and must go to clear although the ticket says rain; they keep the intensity and
    // differ in how long the present weather holds.
    const Case cases[] = {
        {Condition::Cloudy, Condition::Clear, Condition::Clear, Condition::Cloudy, 120, 200, 4, 10, 0.4f,
         1.0f, "a cloudy target replaces the general countdown"},
        {Condition::Rainy, Condition::Clear, Condition::Clear, Condition::Rainy, 140, 300, 10, 15, 0.6f, 1.0f,
         "rain"},
        {Condition::Foggy, Condition::Clear, Condition::Clear, Condition::Foggy, 140, 300, 5, 10, 0.2f, 1.0f,
         "fog"},
        {Condition::AfterRain, Condition::Clear, Condition::Clear, Condition::AfterRain, 140, 300, 5, 10,
         0.2f, 1.0f, "after rain as a drawn target"},
        {Condition::Rainy, Condition::Cloudy, Condition::Cloudy, Condition::Clear, 30, 90, 5, 10, -1, -1,
         "cloud holds before it clears"},
        {Condition::Rainy, Condition::Foggy, Condition::Foggy, Condition::Clear, 90, 200, 5, 10, -1, -1,
         "fog holds"},
        {Condition::Rainy, Condition::Rainy, Condition::Rainy, Condition::Clear, 120, 250, 5, 10, -1, -1,
         "rain holds"},
        {Condition::Rainy, Condition::AfterRain, Condition::Clear, Condition::Clear, 120, 250, 5, 10, -1, -1,
         "the clear spell after drying"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row starts from a reset engine, so the manager is made again before the sky is.
        ResetEngine();
        manager = GameObject::Create("Game Manager")->AddComponent<GameManager>();
        const Ref<SkyValues> sky = MakeSky(12.0f, [&](SkyValues& s) {
            // With one ticket the target is certain, and what varies over the 2000 draws is the
            // ranges.
            s.weatherContitions = {{c.ticket, 1}};
        });
        Range count, speed, intensity;
        for (int i = 0; i < 2000; ++i) {
            sky->nextWeather = c.before;
            sky->currentWeather = c.current;
            // No range goes below 0, so -1 still standing after the call shows that the intensity
            // wasn't drawn.
            sky->weatherIntensity = -1.0f;
            sky->weatherChancing = true;
            sky->SetNextWeather();
            ASSERT_EQ(sky->nextWeather, c.target);
            EXPECT_FALSE(sky->weatherChancing);
            count.Add(float(sky->nextWeatherTime));
            speed.Add(sky->weatherChangeSpeed);
            intensity.Add(sky->weatherIntensity);
        }
        // Both ends must really turn up. The widest countdown, 140 to 299, has 160 values, so the
        // chance of missing a given one in 2000 draws is about 4 in a million.
        EXPECT_EQ(count.lo, float(c.countLo));
        // An upper bound of 200 means that 199 is the largest value drawn.
        EXPECT_EQ(count.hi, float(c.countHi - 1));
        EXPECT_EQ(speed.lo, float(c.speedLo));
        EXPECT_EQ(speed.hi, float(c.speedHi - 1));
        if (c.intensityLo < 0.0f) {
            EXPECT_EQ(intensity.lo, -1.0f);
            EXPECT_EQ(intensity.hi, -1.0f);
        } else {
            EXPECT_GE(intensity.lo, c.intensityLo);
            // A continuous range hardly ever hits its exact ends, so the extremes need to come
            // within 0.01 of them.
            EXPECT_LT(intensity.lo, c.intensityLo + 0.01f);
            EXPECT_LE(intensity.hi, c.intensityHi);
            EXPECT_GT(intensity.hi, c.intensityHi - 0.01f);
        }
    }
}

TEST_F(SkyTest, AnEmptyLotteryLogsOnceAndTheSkyStaysClear) {
    const Ref<SkyValues> sky = MakeSky(12.0f, [](SkyValues& s) {
        s.weatherContitions = {{Condition::Rainy, 0}};
    });
    // The error is already there once the sky is made. The 50 draws that follow must neither add
    // another nor pick the weather with no ticket.
    EXPECT_EQ(ErrorsContaining("no ticket"), 1);
    for (int i = 0; i < 50; ++i) {
        sky->nextWeather = Condition::Clear;
        sky->SetNextWeather();
        EXPECT_EQ(sky->nextWeather, Condition::Clear);
    }
    EXPECT_EQ(ErrorsContaining("no ticket"), 1);
}

TEST_F(SkyTest, CountdownFallsOncePerSecondAtEitherTick) {
    const Ref<SkyValues> sky = MakeSky(12.0f, [](SkyValues& s) {
        s.weatherContitions = {{Condition::Clear, 1}};
    });
    Frames(1);
    // Set after the first frame, so that starting up can't overwrite it.
    sky->nextWeatherTime = 100;
    Seconds(20.0f);
    EXPECT_NEAR(sky->nextWeatherTime, 80, 1) << "the slow tick";
    // The slow and the fast tick differ in how often they run, but must take the same 20 off the
    // countdown in 20 s. The 1 allows for where a tick falls.
    sky->fastUptade = true;
    Seconds(20.0f);
    EXPECT_NEAR(sky->nextWeatherTime, 60, 1) << "the fast tick";
}

// Each row: the target, the weather now, the intensity moved and where it ends.
TEST_F(SkyTest, WeatherStepMovesOneIntensityAndFinishesTheChange) {
    struct Case {
        Condition next, current;
        // A pointer to the member under test, so one loop can drive the rain, cloud and mist
        // intensities.
        float SkyValues::*field;
        float start, target;
        Condition arrives;
        const char* why;
    };
    // Clearing from rain has no row here, because it goes to AfterRain first and has tests of its
    // own below.
    const Case cases[] = {
        {Condition::Rainy, Condition::Clear, &SkyValues::rainIntensity, 0.0f, 0.8f, Condition::Rainy,
         "rain rises"},
        {Condition::Cloudy, Condition::Clear, &SkyValues::cloudIntensity, 0.0f, 0.6f, Condition::Cloudy,
         "cloud"},
        {Condition::Foggy, Condition::Clear, &SkyValues::mistIntensity, 0.2f, 0.9f, Condition::Foggy, "fog"},
        {Condition::Clear, Condition::Foggy, &SkyValues::mistIntensity, 0.7f, 0.0f, Condition::Clear,
         "fog clears"},
        {Condition::Clear, Condition::Cloudy, &SkyValues::cloudIntensity, 0.9f, 0.0f, Condition::Clear,
         "cloud clears"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ref<SkyValues> sky = MakeSky(12.0f, [](SkyValues& s) {
            s.weatherContitions = {{Condition::Clear, 1}};
        });
        Frames(1);
        (*sky).*c.field = c.start;
        // When clearing, the goal is 0 whatever weatherIntensity holds; the 1.0 would show up if
        // the step moved towards it.
        sky->weatherIntensity = c.target == 0.0f ? 1.0f : c.target;
        sky->weatherChangeSpeed = 1.0f;
        sky->nextWeather = c.next;
        sky->currentWeather = c.current;
        // A countdown of 0 with weatherChancing set puts the sky straight into the change, without
        // waiting.
        sky->nextWeatherTime = 0;
        sky->weatherChancing = true;
        const float before = (*sky).*c.field;
        sky->UpdateSkyValues(false);
        // At a speed of 1 and a frame of 1/60 s a step covers a sixtieth of the remaining gap:
        // rain from 0 to 0.8 goes to 0.0133, and mist from 0.7 to 0 goes to 0.6883.
        const float expected = before + (c.target - before) * (1.0f / 60.0f);
        EXPECT_NEAR((*sky).*c.field, expected, 1e-5f) << "one step of dt / (speed x curve)";
        Seconds(30.0f);
        // Compared exactly: steps that take a share of the gap would only come near the target, so
        // the change has to land on it.
        EXPECT_EQ((*sky).*c.field, c.target);
        EXPECT_EQ(sky->currentWeather, c.arrives);
        EXPECT_EQ(sky->nextWeather, Condition::Clear) << "the next target after a change is clear";
        EXPECT_GT(sky->nextWeatherTime, 0);
        Object::DestroyImmediate(skyObject);
    }
}

// A change speed of 0 completes the change at the first pass, even in a frame of no time (where
// dt / (speed x curve) would be 0 / 0 and leave the rain undefined, never ending).
TEST_F(SkyTest, ZeroSpeedCompletesTheChangeAtOnce) {
    const Ref<SkyValues> sky = MakeSky();
    // A tick of no length makes the frame time 0 for the passes below.
    Engine::Tick(0.0f);
    sky->weatherChangeSpeed = 0.0f;
    sky->weatherIntensity = 0.7f;
    sky->nextWeather = Condition::Cloudy;
    sky->weatherChancing = true;
    sky->UpdateSkyValues(false);
    EXPECT_EQ(sky->cloudIntensity, 0.7f);
    EXPECT_EQ(sky->currentWeather, Condition::Cloudy);

    sky->rainIntensity = 0.5f;
    sky->currentWeather = Condition::Rainy;
    sky->nextWeather = Condition::Clear;
    // Set again because finishing the first change sets a new target, and with it a new speed.
    sky->weatherChangeSpeed = 0.0f;
    sky->weatherChancing = true;
    sky->UpdateSkyValues(false);
    EXPECT_EQ(sky->rainIntensity, 0.0f);
    EXPECT_EQ(sky->nextWeather, Condition::AfterRain);
}

// Ends rain at once with a speed of 0 and follows the road from there. AfterRain starts as a
// change already under way, with the road at full wetness and a countdown that depends on the
// zone.
TEST_F(SkyTest, RainEndsWithTheRoadWetFor60SecondsOr30InAStopRainZone) {
    for (const bool zone : {false, true}) {
        SCOPED_TRACE(zone ? "in a stop-rain zone" : "on the open road");
        const Ref<SkyValues> sky = MakeSky();
        Frames(1);
        sky->rainIntensity = 0.5f;
        sky->currentWeather = Condition::Rainy;
        sky->nextWeather = Condition::Clear;
        sky->weatherChangeSpeed = 0.0f;
        sky->weatherChancing = true;
        sky->stopRainArea = zone;
        sky->UpdateSkyValues(false);
        EXPECT_EQ(sky->rainIntensity, 0.0f);
        EXPECT_EQ(sky->nextWeather, Condition::AfterRain);
        EXPECT_EQ(sky->nextWeatherTime, zone ? 30 : 60);
        EXPECT_TRUE(sky->afterRain);
        EXPECT_TRUE(sky->weatherChancing);
        EXPECT_EQ(sky->wetness, 1.0f);
        // The speed of 0 must be replaced, or the drying would be over at once as well.
        EXPECT_EQ(sky->weatherChangeSpeed, 10.0f);
        // Drying begins when the countdown is at 30. After 20 s the open road has gone from 60 to
        // about 40 and is still held wet, while the zone began at 30 and is already drying.
        Seconds(20.0f);
        if (zone) {
            EXPECT_LT(sky->wetness, 1.0f) << "drying starts at once";
        } else {
            EXPECT_EQ(sky->wetness, 1.0f) << "held fully wet until the countdown reaches 30";
        }
        Object::DestroyImmediate(skyObject);
    }
}

TEST_F(SkyTest, TheRoadCountsAsDryWhenTheDryingLevelFallsTo0_2) {
    const Ref<SkyValues> sky = MakeSky();
    Frames(1);
    // Puts the rain rig in place, so that its removal at the end can be seen.
    sky->SetRainItems(true);
    sky->rainIntensity = 0.3f;
    sky->currentWeather = Condition::Rainy;
    sky->nextWeather = Condition::Clear;
    sky->weatherChangeSpeed = 0.0f;
    sky->weatherChancing = true;
    // The zone skips the 30 s in which the road is held wet, so the drying fits into the 90 s
    // below.
    sky->stopRainArea = true;
    sky->UpdateSkyValues(false);
    ASSERT_EQ(sky->nextWeather, Condition::AfterRain);
    Seconds(90.0f);
    EXPECT_EQ(sky->wetness, 0.0f);
    // At a level of 0.2 the wetness 3 x (0.2 - 0.2) is 0, so the road already looks dry. The lower
    // bound leaves room for the last step to go a little past 0.2.
    EXPECT_LE(sky->_wtns, 0.2f);
    EXPECT_GT(sky->_wtns, 0.18f) << "dry at 0.2, long before the level reaches 0";
    EXPECT_FALSE(sky->afterRain);
    EXPECT_FALSE(sky->isRainSet) << "the rain rig is removed";
    EXPECT_EQ(sky->currentWeather, Condition::Clear);
    EXPECT_EQ(sky->nextWeather, Condition::Clear);
    // The clear spell after drying lasts at least 120 s, and at most 90 of them have passed, so 30
    // or more must be left.
    EXPECT_GE(sky->nextWeatherTime, 120 - 90);
}

TEST_F(SkyTest, IsDayIsStrictlyBetween5_2And19) {
    const Ref<SkyValues> sky = MakeSky();
    struct Case {
        float hour;
        bool day;
    };
    // The limits 5.2 and 19 themselves count as night; 5.25 and 18.95 lie just inside the day.
    for (const Case c : {Case{5.2f, false}, Case{5.25f, true}, Case{18.95f, true}, Case{19.0f, false},
                         Case{0.0f, false}, Case{12.0f, true}}) {
        SCOPED_TRACE(c.hour);
        clock->hour = c.hour;
        sky->UpdateSkyValues(false);
        EXPECT_EQ(sky->isDay(), c.day);
        EXPECT_FLOAT_EQ(sky->hour(), c.hour);
    }
}

// The run options pin the weather (no change is ever stepped) and set the clock.
TEST_F(SkyTest, RunOptionsPinTheWeatherAndTheHour) {
    struct Case {
        Enums::Weather weather;
        Enums::Time time;
        Condition current;
        float rain, mist, cloud;
        float hour;
        bool day;
    };
    // Dawn at 5.5 and dusk at 18.8 fall within the open span from 5.2 to 19, so both count as day.
    const Case cases[] = {
        {Enums::Weather::Clear, Enums::Time::Day, Condition::Clear, 0, 0, 0, 9.8f, true},
        {Enums::Weather::Rainy, Enums::Time::Night, Condition::Rainy, 1, 0, 0, 0.0f, false},
        {Enums::Weather::Foggy, Enums::Time::Dawn, Condition::Foggy, 0, 1, 0, 5.5f, true},
        {Enums::Weather::Cloudy, Enums::Time::Dusk, Condition::Cloudy, 0, 0, 1, 18.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weather));
        ResetEngine();
        // Registered after the reset and before the sky, since the rainy row reaches full rain and
        // with it this shader.
        Shader::Register({"Orvex/RoadWet", 2000, {}});
        manager = GameObject::Create("Game Manager")->AddComponent<GameManager>();
        const Ref<SkyValues> sky = MakeSky(14.0f);
        // Rain left over from before, which the options must overwrite: it ends at 1 in the rainy
        // row and at 0 in the others.
        sky->rainIntensity = 0.4f;
        // Switched on so that the check below shows the options stopping the clock; otherwise 60 s
        // could move the hour.
        clock->progressTime = true;
        const Ref<WorldManager> world = GameObject::Create("WorldManager")->AddComponent<WorldManager>();
        world->SetWeather(c.weather);
        world->SetTime(c.time);
        world->UpdateSky(true);
        Seconds(3.0f);
        // Lets the countdown run out early in the next 60 s. With None as the target no change may
        // follow, so the weather has to be the same at the end.
        sky->nextWeatherTime = 1;
        Seconds(60.0f);
        EXPECT_EQ(sky->currentWeather, c.current);
        EXPECT_EQ(sky->nextWeather, Condition::None);
        EXPECT_EQ(sky->rainIntensity, c.rain);
        EXPECT_EQ(sky->mistIntensity, c.mist);
        EXPECT_EQ(sky->cloudIntensity, c.cloud);
        EXPECT_FALSE(clock->progressTime);
        EXPECT_FLOAT_EQ(sky->hour(), c.hour);
        EXPECT_EQ(sky->isDay(), c.day);
        EXPECT_TRUE(sky->weatherChancing) << "after the countdown the loop stays at the fast tick";
        EXPECT_EQ(sky->isRainSet, c.weather == Enums::Weather::Rainy);
    }
}

TEST_F(SkyTest, RainSliderStartsAQuickChangeAndClearsTheMistSlider) {
    const Ref<SkyValues> sky = MakeSky();
    // The sliders are plain objects named "Rain" and "Mist" under "UI" and "Debug"; the sky is
    // given no reference to them.
    const Ref<GameObject> debug = GameObject::Create("Debug", GameObject::Create("UI")->transform());
    const Ref<Slider> rain = GameObject::Create("Rain", debug->transform())->AddComponent<Slider>();
    const Ref<Slider> mist = GameObject::Create("Mist", debug->transform())->AddComponent<Slider>();
    // Set without notifying, so what follows comes from the direct call to SetRain.
    rain->SetValueWithoutNotify(0.5f);
    mist->SetValueWithoutNotify(0.3f);
    sky->SetRain();
    EXPECT_EQ(sky->nextWeather, Condition::Rainy);
    EXPECT_EQ(sky->nextWeatherTime, 2);
    EXPECT_EQ(sky->weatherChangeSpeed, 0.1f);
    EXPECT_EQ(mist->value(), 0.0f);
    // The countdown takes 2 s, which leaves about 2 s for the change. At a speed of 0.1 that is
    // twenty time constants, enough to arrive at exactly the slider's 0.5.
    Seconds(4.0f);
    EXPECT_EQ(sky->rainIntensity, 0.5f);
    EXPECT_EQ(sky->currentWeather, Condition::Rainy);
}

}  // namespace Orvex::WorldTesting
