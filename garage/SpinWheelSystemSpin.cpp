// The wheel's spin, its stop and the award.
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/NotificationManager.h"
#include "foundation/TimeManager.h"
#include "garage/RewardSprite.h"
#include "garage/SpinWheelSystem.h"

namespace Orvex {

namespace {
constexpr const char* Tag = "SpinWheelSystem";
}

// Starts the free spin. The wheel turns in SpinRoutine, and StopSpinWheel makes the award when
// that routine ends.
void SpinWheelSystem::Spin() {
    if (isSpinning || isSpinned) {
        Log::Warning(Tag, "a spin was asked while the wheel turns or after today's free spin; ignored");
        return;
    }
    if (spinButton) spinButton->SetInteractable(false);
    StartCoroutine(SpinRoutine());
}

void SpinWheelSystem::SpinAfterWatchAdvert() {
    // Two spins at once, or a second advert spin in a day, would award twice.
    if (isSpinning || isSpinWatchedAd) {
        Log::Warning(Tag,
                     "an advert spin was asked while the wheel turns or after today's advert spin; ignored");
        return;
    }
    // Marks the running spin as the advert's until StopSpinWheel reads and clears the flag; both
    // kinds of spin share SpinRoutine.
    isClickAdButton = true;
    if (spinAfterWatchAdvertButton) spinAfterWatchAdvertButton->gameObject()->SetActive(false);
    StartCoroutine(SpinRoutine());
}

// Runs one spin from reset to award. The start time and duration must be set before the first
// TurnStep, which works out the remaining time from them, and isSpinning is set before the first
// wait so that requests made during the spin are refused.
Coroutine SpinWheelSystem::SpinRoutine() {
    ResetWheel();
    if (closeSpinWheelPanelButton) closeSpinWheelPanelButton->SetInteractable(false);
    if (spinButton) spinButton->SetInteractable(false);
    if (const auto back = BackButtonHistoryManager::Instance()) back->ResetBackButton();
    isSpinning = true;
    spinSpinWheelMoment = Time::time();
    randomSpinTime = Random::Range(minSpinWheelTime, maxSpinWheelTime);
    remainingTime = randomSpinTime;
    lastSpinWheelAngle = 0.0f;
    tempSpinWheelSpeed = spinWheelSpeed;
    TurnStep();
    co_await WaitForSeconds(StepSeconds);
    // Elapsed time ends the spin, not a number of steps. The step before the loop means that even
    // a duration of zero turns the wheel once.
    while (Time::time() - spinSpinWheelMoment < randomSpinTime) {
        TurnStep();
        co_await WaitForSeconds(StepSeconds);
    }
    co_await WaitForSeconds(StopDelaySeconds);
    StopSpinWheel();
}

// Turns the wheel by one step whose size falls as time runs out. With a speed of 20 and 3 of 4
// seconds left, the linear part is 15 and the curve is read at (20 - 15) / 20 = 0.25; a curve
// value of 0.8 gives a turn of 12 degrees.
void SpinWheelSystem::TurnStep() {
    lastSpinWheelAngle = WheelAngle();
    remainingTime = spinSpinWheelMoment + randomSpinTime - Time::time();
    const float total = randomSpinTime > 0.0f ? randomSpinTime : 1.0f;
    const float speed = spinWheelSpeed != 0.0f ? spinWheelSpeed : 1.0f;
    spinWheelSpeedForTime = remainingTime * spinWheelSpeed / total;
    easeSpinWheelSpeed = spinWheelCurve.Evaluate((spinWheelSpeed - spinWheelSpeedForTime) / speed);
    tempSpinWheelSpeed = easeSpinWheelSpeed * spinWheelSpeedForTime;
    // A negative result means no slice is under the pointer; it equals no index, so the loop
    // switches every effect piece off.
    const int under = RewardAt(lastSpinWheelAngle);
    for (int i = 0; i < int(spinWheelRewards.size()); ++i)
        for (const Ref<Image>& piece : spinWheelRewards[std::size_t(i)].effectPieces)
            if (piece) piece->gameObject()->SetActive(i == under);
    // The curve may return zero or less, which must not reach the division below. Above zero, a
    // slower wheel gets a longer interval: a curve value of 0.5 doubles audioLength.
    if (tempSpinWheelSpeed < 0.0f || easeSpinWheelSpeed <= 0.0f)
        updateCheckForSpinWheelAudio = audioReverseRange;
    else
        updateCheckForSpinWheelAudio = audioLength / easeSpinWheelSpeed;
    if (spinWheel) spinWheel->transform()->Rotate(0.0f, 0.0f, -tempSpinWheelSpeed);
}

// Waits before resetting, so the winning slice stays lit while the reward panel is shown. The
// index is checked after the wait, and a negative one skips the highlight.
Coroutine SpinWheelSystem::ResetLater(int reward) {
    co_await WaitForSeconds(resetSpinWheelDuration);
    // The highlight goes out with the reset, keeping its own colour for the next spin.
    if (reward >= 0 && reward < int(spinWheelRewards.size()))
        for (const Ref<Image>& piece : spinWheelRewards[std::size_t(reward)].effectPieces)
            if (piece) piece->gameObject()->SetActive(false);
    ResetWheel();
}

void SpinWheelSystem::StopSpinWheel() {
    // The last TurnStep read the angle before it rotated the wheel, so the award needs a fresh
    // reading.
    lastSpinWheelAngle = WheelAngle();
    if (closeSpinWheelPanelButton) closeSpinWheelPanelButton->SetInteractable(true);
    // Cleared before the reward event runs, because SpinAfterWatchAdvert refuses to start while it
    // is set.
    isSpinning = false;
    tempSpinWheelSpeed = spinWheelSpeed;
    const int won = RewardAt(lastSpinWheelAngle);
    if (won < 0) {
        // A wheel whose angles do not add up to 360 has gaps: a stop there awards nothing and uses
        // up no spin.
        Log::Error(Tag, "the wheel stopped at {0} degrees, outside every reward's slice; nothing is awarded",
                   lastSpinWheelAngle);
        if (isClickAdButton) {
            // The advert spin is given back: its flag is cleared and its button shown again,
            // without touching the stored marks.
            isClickAdButton = false;
            if (spinAfterWatchAdvertButton) spinAfterWatchAdvertButton->gameObject()->SetActive(true);
        }
        if (spinButton && !isSpinned) spinButton->SetInteractable(true);
        ResetWheel();
        return;
    }
    rewardValue = won;
    const SpinWheelReward& reward = spinWheelRewards[std::size_t(won)];
    if (rewardIsReceivedIcon) rewardIsReceivedIcon->sprite = RewardSprite::Of(reward.icon);
    if (rewardIsReceivedName) rewardIsReceivedName->SetText(reward.name);
    if (rewardIsReceivedDescription) rewardIsReceivedDescription->SetText(reward.description);
    OpenRewardTakenPanel();
    StartCoroutine(ResetLater(won));
    if (spinWheelPlayingSource && winRewardAudio) spinWheelPlayingSource->PlayOneShot(winRewardAudio);
    // Which spin this was is settled before the reward event runs: a listener that starts the
    // advert spin from it does not turn this stop into the advert's.
    const bool advert = isClickAdButton;
    isClickAdButton = false;
    receiveSpinWheelReward.Invoke(reward.id);
    // Both kinds of spin set this mark, so an advert spin made first also counts as a spin of the
    // day.
    PlayerPrefs::SetInt(SpinnedKey, 1);
    if (advert) {
        PlayerPrefs::SetInt(WatchedAdKey, 1);
    } else {
        // The old reminder is cancelled before the new one is registered, so they do not pile up.
        // An advert spin leaves the reminder as it is.
        NotificationManager::CancelNotification(NotificationManager::NotificationIDs::SPINWHEEL_REWARD);
        NotificationManager::RegisterNotification(NotificationManager::NotificationIDs::SPINWHEEL_REWARD,
                                                  notificationTitle, notificationText, "small_icon",
                                                  "large_icon", "hour", 23.0f, "", "Generic notifications");
    }
    // Runs after the marks are stored and before isSpinWatchedAd and lastSpinSpinWheelTime are
    // tested below.
    SpinWheelData();
    // Both the stored text and the time in memory are needed; if either is missing, the countdown
    // is started afresh.
    const bool timed = PlayerPrefs::HasKey(LastSpinKey) && lastSpinSpinWheelTime;
    if (!isSpinWatchedAd || !timed) {
        // The day's first stop, free or advert, starts the countdown to the next UTC midnight.
        PlayerPrefs::SetString(LastSpinKey, TimeManager::UtcNow().ToString());
        // The new time is stored first, then read back before the countdown starts.
        ReadLastSpin();
        if (!isSpinWatchedAd && spinAfterWatchAdvertButton)
            spinAfterWatchAdvertButton->gameObject()->SetActive(true);
        StartCountdown();
    } else if (testSpinWheel ? isNextMinute : isNextDay) {
        // Reached when the advert spin is used and a countdown exists. With testSpinWheel set, the
        // minute flag decides instead of the day flag.
        WhenTheNextDayComes();
    }
}

}  // namespace Orvex
