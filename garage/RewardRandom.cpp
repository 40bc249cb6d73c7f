/*
 * Restarts both shared generators from one stored number, narrowed to int, and leaves them
 * untouched when it is 0.
 */
#include "garage/RewardRandom.h"

#include "engine/core/Random.h"
#include "engine/core/SystemRandom.h"
#include "engine/store/Settings.h"
#include "foundation/Utils.h"

namespace Orvex {

bool RewardRandom::SeedFromSettings() {
    const long long seed = Settings::GetInt(SeedSetting, 0);
    if (seed == 0) return false;
    Random::InitState(int(seed));
    Utils::systemRandom() = SystemRandom(int(seed));
    return true;
}

}  // namespace Orvex
