/*
 * Collects the reasons the game cannot start, one line each, from the settings file and then the
 * data folder; an empty result lets it start.
 */
#include "StartupCheck.h"

#include "SettingRules.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"

std::vector<std::string> StartupCheck::Run(const std::filesystem::path& settingsFile) {
    std::vector<std::string> problems;
    // Load logs the reason; the rules below would only see defaults.
    if (!Settings::Load(settingsFile)) {
        problems.push_back("the settings file " + settingsFile.string() + " cannot be used");
    } else {
        problems = Settings::Check(SettingRules::Game());
    }
    std::string error;
    // One cause gives one line: the preferences are tried only once their folder passes.
    if (!Folders::CheckPersistentData(&error)) {
        problems.push_back(error + " (choose another with --data-dir)");
    } else if (!PlayerPrefs::CheckOpen(&error)) {
        problems.push_back(error);
    }
    return problems;
}
