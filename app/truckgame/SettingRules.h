#pragma once
#include "engine/store/SettingRule.h"

#include <vector>

// What each key of assets/config/settings.json must hold, checked at start. A key read anywhere in
// the game or the engine gets a row here, with the range its reader accepts.
class SettingRules {
public:
    static const std::vector<SettingRule>& Game();
};
