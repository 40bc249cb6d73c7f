#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/PointerSimulator.h"

namespace Orvex {
class SettingsMenuWindow;
}

// The gameflow steps of the settings window and the appliers: spawn, settings, pick KEY OPTION,
// toggle KEY, slide KEY VALUE, show KEY, close, render and prefs. The window's controls are worked
// with a finger on their buttons (the tab that holds a control is clicked open first); each press
// and release runs one frame through `tick`.
class SettingsSteps {
public:
    // The number of arguments of a settings step, or -1 for another name.
    static int Arguments(std::string_view name);

    SettingsSteps(std::FILE* out, std::function<void()> tick) : out(out), tick(std::move(tick)) {}
    // Runs one step; false (after printing why) when it cannot run.
    bool Run(const std::string& name, const std::string& key, const std::string& value);

private:
    bool RunStep(const std::string& name, const std::string& key, const std::string& value);
    bool Spawn();
    bool Open();
    bool Pick(const std::string& key, const std::string& option);
    bool Toggle(const std::string& key);
    bool Slide(const std::string& key, const std::string& value);
    bool Show(const std::string& key);
    bool Close();
    void Render();
    void PrintPrefs();

    // The window, open, on the tab that holds the key's control; empty after printing why.
    Orvex::SettingsMenuWindow* OpenWindowAt(const std::string& key);
    void Click(Vector2 point);
    bool Fail(const std::string& why);

    std::FILE* out;
    std::function<void()> tick;
    PointerSimulator finger{0, true, false};
};
