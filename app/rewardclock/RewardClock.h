#pragma once
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

class DaytimeStandIn;
class RectTransform;

// Runs the steps of a rewardclock command line on "Start": clicks the real menu, calendar and wheel
// buttons with the pointer simulator, moves the network clock through the Daytime stand-in and
// prints the rewards' state.
class RewardClock {
public:
    struct Step {
        std::string name;
        std::string text;   // at: the time; paid-advert: the id
        double number = 0;  // seconds, day
        DateTime utc;
    };

    static std::optional<std::vector<Step>> Parse(const std::vector<std::string>& words, std::string& error);

    RewardClock(std::FILE* out, DaytimeStandIn& clock) : out(out), clock(clock) {}
    // Loads "Start", then runs the steps; false (after printing why) when one cannot run.
    bool Run(const std::vector<Step>& steps);

private:
    bool RunStep(const Step& step);
    bool At(DateTime utc);
    bool Click(const std::string& path);
    bool ClickOn(RectTransform& widget);
    bool ClaimDay(int day);
    bool SpinWith(const std::string& how);
    bool WaitForSpinEnd();
    void Tick(float seconds = 1.0f / 60.0f);
    void WatchSnackbars();
    void State();
    void Fail(const std::string& why);

    std::FILE* out;
    DaytimeStandIn& clock;
    std::vector<std::string> events;
    std::vector<std::string> snackbars;
    std::deque<std::string> lastQueue;
};
