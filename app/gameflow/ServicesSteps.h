#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/PointerSimulator.h"

// The gameflow steps of the main menu and the services glue: main, press NAME, consent
// [accept|decline], advert ID, rewards, analytics, identity and network on|off. Buttons are
// clicked with a finger; each press and release runs one frame through `tick`. The state kept
// between steps (rewards paid, analytics lines read) lives here, so one object serves a whole run.
class ServicesSteps {
public:
    // The number of arguments of a services step given the word after it, or -1 for another name.
    static int Arguments(std::string_view name, const std::string* next);

    ServicesSteps(std::FILE* out, std::function<void()> tick) : out(out), tick(std::move(tick)) {}
    // Runs one step; false (after printing why) when it cannot run.
    bool Run(const std::string& name, const std::string& argument);
    // Around each frame: notes a reward paid in it.
    void BeforeFrame();
    void AfterFrame();

private:
    bool Main();
    bool Press(const std::string& label);
    bool Consent(const std::string& answer);
    bool Advert(const std::string& id);
    bool Rewards();
    bool AnalyticsLines();
    bool Identity();
    bool Network(const std::string& state);
    void Click(Vector2 point);
    bool Fail(const std::string& why);

    std::FILE* out;
    std::function<void()> tick;
    PointerSimulator finger{1, true, false};
    std::vector<std::string> paid;
    bool rewardDue = false;
    std::string rewardDueName;
    std::size_t analyticsOffset = 0;
};
