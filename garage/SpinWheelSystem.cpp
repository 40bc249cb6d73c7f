/*
 * Carries the wheel from one day to the next and opens and closes its panels. Start reads the
 * stored marks, builds the wheel, and then leaves it ready, begins a new day or starts the
 * countdown. Countdown compares the last spin's time with TimeManager's UTC clock about once a
 * second and hands over to WhenTheNextDayComes, which clears the marks and frees the spin button.
 * The flags isSpinned and isSpinWatchedAd are copies of stored keys, so SpinWheelData has to run
 * after those keys are deleted.
 */
#include "garage/SpinWheelSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/TimeManager.h"
#include "foundation/Utils.h"
#include "garage/RewardPulse.h"
#include "garage/RewardRandom.h"

namespace Orvex {

namespace {
constexpr const char* Tag = "SpinWheelSystem";

void SetShown(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}
}  // namespace

void SpinWheelSystem::Awake() {
    SetFrameSteps(FrameSteps::Update);
    RewardRandom::SeedFromSettings();
}

void SpinWheelSystem::Start() {
    // The countdown's first step may run on the device's clock; it starts over on the network's
    // time as soon as that answers.
    const Ref<SpinWheelSystem> wheel(this);
    TimeManager::GetUtcTimeAsync([wheel](bool corrected) {
        // The answer may come after the wheel is gone or disabled, so the Ref is tested before
        // anything else. Without a running countdown there is nothing to start over.
        if (corrected && wheel && wheel->isActiveAndEnabled() && wheel->countdown) wheel->StartCountdown();
    });
    if (spinButton) spinButton->onClick.AddListener(this, &SpinWheelSystem::Spin);
    const Ref<SpinWheelSystem> self(this);
    if (spinAfterWatchAdvertButton)
        spinAfterWatchAdvertButton->onClick.AddListener(this, [self] {
            if (self) self->watchAdvert.Invoke();
        });
    // In test mode a spin at least a minute old is cleared here, before SpinWheelData reads the
    // marks, so the rest of Start sees an unused wheel. ReadLastSpin has to come before the
    // subtraction because it fills the optional that is dereferenced there.
    if (testSpinWheel && PlayerPrefs::HasKey(LastSpinKey) && ReadLastSpin() &&
        (TimeManager::UtcNow() - *lastSpinSpinWheelTime).TotalMinutes() >= 1.0)
        WhenTheNextDayComes();
    SpinWheelData();
    BuildWheel();
    if (!isSpinned) {
        // If the test branch above has already started the pulse, StartPulse does nothing here.
        if (Utils::IsConnectedToInternet()) StartPulse();
        return;
    }
    // Besides reporting success, this loads lastSpinSpinWheelTime, without which Countdown would
    // end at once.
    if (!ReadLastSpin()) {
        // Used without a time of its own (stored by an older build, or unreadable): the day is
        // over as far as the wheel can tell.
        WhenTheNextDayComes();
        return;
    }
    if (spinButton) spinButton->SetInteractable(false);
    SetShown(spinAfterWatchAdvertButton, !isSpinWatchedAd);
    // A spin stored on an earlier day needs no case of its own: the first pass of Countdown finds
    // the day over and frees the button again.
    StartCountdown();
}

void SpinWheelSystem::BuildWheel() {
    // One empty label reference per reward is in place before the two creation steps run.
    spinWheelRewardNames.assign(spinWheelRewards.size(), Ref<Text>());
    CreateSpinWheel();
    CreateSpinWheelRewards();
}

void SpinWheelSystem::Update() {
    const float dt = Time::deltaTime();
    spinWheelUpdateTime += dt;
    spinWheelUpdateTimeForAudio += dt;
    // Update does not reset this timer while the wheel rests, so a spin that follows a longer rest
    // can sound on its first frame.
    if (isSpinning && spinWheelUpdateTimeForAudio > updateCheckForSpinWheelAudio) {
        spinWheelUpdateTimeForAudio = 0.0f;
        if (spinWheelPlayingSource && spinWheelPlayingAudio)
            spinWheelPlayingSource->PlayOneShot(spinWheelPlayingAudio);
    }
    // A separate timer from the sound's, running whether or not the wheel turns; it keeps the
    // button that opens the panel usable only with a connection.
    if (spinWheelUpdateTime >= updateCheckForSpinWheel) {
        spinWheelUpdateTime = 0.0f;
        if (spinWheelPanelButton) spinWheelPanelButton->SetInteractable(Utils::IsConnectedToInternet());
    }
}

void SpinWheelSystem::SpinWheelData() {
    isSpinned = PlayerPrefs::HasKey(SpinnedKey);
    isSpinWatchedAd = PlayerPrefs::HasKey(WatchedAdKey);
}

bool SpinWheelSystem::ReadLastSpin() {
    // Cleared first, so that a false return leaves no time from an earlier read behind.
    lastSpinSpinWheelTime.reset();
    if (!PlayerPrefs::HasKey(LastSpinKey)) return false;
    const std::optional<DateTime> stored = DateTime::Parse(PlayerPrefs::GetString(LastSpinKey));
    if (!stored) {
        // Read as absent; the new day that follows deletes it, so this is logged once.
        Log::Error(Tag, "the stored time of the last spin does not read; the wheel starts a new day");
        PlayerPrefs::DeleteKey(LastSpinKey);
        return false;
    }
    // Rebuilt from the bare ticks, so the stored date and time count as UTC as written, without a
    // shift, whatever kind Parse gave them.
    lastSpinSpinWheelTime = DateTime(stored->Ticks(), DateTimeKind::Utc);
    return true;
}

std::string SpinWheelSystem::CountdownText(DateTime lastSpin, DateTime now) {
    // Date() drops the time of day, so a spin at 23:50 counts down ten minutes, not a full day.
    // The 1e-7 taken off below keeps a whole number of seconds with a tiny rounding error from
    // being rounded up to the next one.
    const DateTime nextDay = lastSpin.Date().AddDays(1);
    // Whole seconds rounded up: the text reaches 00:00:00 at midnight, not a second before.
    // A clock behind the spin's date shows a whole day, not the distance to a far midnight.
    const double left = std::clamp(std::ceil((nextDay - now).TotalSeconds() - 1e-7), 0.0, 86400.0);
    // At 21:30:15.4 on the day of the spin 8984.6 s are left, rounded up to 8985: 2 hours, 29
    // minutes and 45 seconds.
    const auto seconds = static_cast<long long>(left);
    return Utils::GetStringFromPool(float(seconds / 3600), true) + ":" +
           Utils::GetStringFromPool(float(seconds / 60 % 60), true) + ":" +
           Utils::GetStringFromPool(float(seconds % 60), true);
}

void SpinWheelSystem::StartCountdown() {
    // The old routine is stopped first; otherwise two would write the button's text and both could
    // begin the new day.
    if (countdown) StopCoroutine(countdown);
    countdown = StartCoroutine(Countdown());
}

Coroutine SpinWheelSystem::Countdown() {
    while (lastSpinSpinWheelTime) {
        const DateTime now = TimeManager::UtcNow();
        bool newDay = false;
        if (!testSpinWheel) {
            // Calendar dates are compared, not elapsed time, so a spin at 23:50 is a day old at
            // midnight. A clock behind the spin's date gives a negative difference and no new day.
            differenceDay = now.Date() - lastSpinSpinWheelTime->Date();
            const std::string text = CountdownText(*lastSpinSpinWheelTime, now);
            if (spinButtonText) spinButtonText->SetText(text);
            newDay = differenceDay.Days() >= 1;
        } else {
            differenceTime = now - *lastSpinSpinWheelTime;
            // Seconds() is the seconds part of the difference: 12 s after the spin the text shows
            // 47, at 59 s it shows 00, and at 60 s the test day ends.
            const int left = std::max(0, 59 - differenceTime.Seconds());
            if (spinButtonText) spinButtonText->SetText("00:" + Utils::GetStringFromPool(float(left), true));
            newDay = differenceTime.TotalMinutes() >= 1.0;  // a test day is one minute
        }
        if (newDay) {
            // The handle is dropped before the routine ends, so that neither StartCountdown nor
            // the clock's late answer in Start takes it for a running countdown.
            countdown = {};
            WhenTheNextDayComes();
            co_return;
        }
        co_await WaitForSeconds(1.0f);
    }
}

// Begins a new day, at once when the wheel is still. During a spin it returns early with both
// flags raised and the stored marks kept, so the spin button is not freed while the wheel turns.
void SpinWheelSystem::WhenTheNextDayComes() {
    isNextDay = true;
    isNextMinute = true;
    if (spinButtonText) spinButtonText->SetText("SPIN");
    SetShown(spinAfterWatchAdvertButton, false);
    // The pulse first tests isSpinned after growing and shrinking once, about 3 s from now, so on
    // a resting wheel the flag is already cleared below by then.
    if (Utils::IsConnectedToInternet()) StartPulse();
    if (isSpinning) return;  // the stop finishes the change
    isNextDay = false;
    isNextMinute = false;
    PlayerPrefs::DeleteKey(SpinnedKey);
    PlayerPrefs::DeleteKey(WatchedAdKey);
    PlayerPrefs::DeleteKey(LastSpinKey);
    lastSpinSpinWheelTime.reset();
    if (spinButton) spinButton->SetInteractable(true);
    // Comes after the deletions, so that both flags turn false along with the keys.
    SpinWheelData();
}

void SpinWheelSystem::StartPulse() {
    if (pulse || !scaleIcon) return;  // one pulse at a time
    const Ref<SpinWheelSystem> self(this);
    // The test holds a Ref, not a bare pointer, and ends the pulse if the wheel is gone. After a
    // spin the icon still finishes its current pulse, because the test runs only between pulses.
    pulse = StartCoroutine(
        RewardPulse::Run(*this, scaleIcon, buttonMaxScale, [self] { return !self || self->isSpinned; }));
}

void SpinWheelSystem::ResetWheel() {
    if (spinWheel) spinWheel->transform()->SetLocalRotation(Quaternion::identity);
}

float SpinWheelSystem::WheelAngle() const {
    return spinWheel ? spinWheel->transform()->localEulerAngles().z : 0.0f;
}

// The lower bound belongs to a slice and the upper one does not: with bounds 0, 90 and 360, an
// angle of 89.9 gives 0, 90 gives 1 and 360 gives -1. Comparing i + 1 with the size, rather than i
// with size - 1, keeps the unsigned count from wrapping when the list is empty.
int SpinWheelSystem::RewardAt(float angle) const {
    for (std::size_t i = 0; i + 1 < spinWheelAngleRange.size(); ++i)
        if (float(spinWheelAngleRange[i]) <= angle && angle < float(spinWheelAngleRange[i + 1]))
            return int(i);
    return -1;
}

void SpinWheelSystem::OpenSpinWheelPanel() {
    // The wheel is turned back before the panel shows, so it appears in its starting position.
    ResetWheel();
    if (spinWheelPanel) spinWheelPanel->SetActive(true);
    const Ref<SpinWheelSystem> self(this);
    if (const auto back = BackButtonHistoryManager::Instance())
        back->AddToBackButton(
            [self] {
                // The Ref is tested because the back button's history may hold this callback after
                // the wheel is gone.
                if (self) self->CloseSpinWheelPanel();
            },
            false, true);
}

void SpinWheelSystem::CloseSpinWheelPanel() {
    if (isSpinning) return;  // the panel stays while the wheel turns
    if (spinWheelPanel) spinWheelPanel->SetActive(false);
}

void SpinWheelSystem::OpenRewardTakenPanel() {
    if (rewardIsReceivedPanel) rewardIsReceivedPanel->SetActive(true);
    const Ref<SpinWheelSystem> self(this);
    if (const auto back = BackButtonHistoryManager::Instance())
        back->AddToBackButton(
            [self] {
                if (self) self->CloseRewardTakenPanel();
            },
            false, true);
}

// Adds the wheel panel's close, not its own, to the back button's history, because the wheel panel
// is the next one to close.
void SpinWheelSystem::CloseRewardTakenPanel() {
    if (rewardIsReceivedPanel) rewardIsReceivedPanel->SetActive(false);
    const Ref<SpinWheelSystem> self(this);
    if (const auto back = BackButtonHistoryManager::Instance())
        back->AddToBackButton(
            [self] {
                if (self) self->CloseSpinWheelPanel();
            },
            false, true);
}

// While a countdown runs, its next pass, about a second later at most, writes over this text.
void SpinWheelSystem::UpdateSpinWheelLanguage(const std::string& text) {
    if (spinButtonText) spinButtonText->SetText(text);
}

// effectPieces is not registered, so it cannot be set by name like the other fields.
void SpinWheelSystem::SpinWheelReward::Reflect(TypeBuilder<SpinWheelReward>& type) {
    type.Field("id", &SpinWheelReward::id)
        .Field("name", &SpinWheelReward::name)
        .Field("icon", &SpinWheelReward::icon)
        .Field("description", &SpinWheelReward::description)
        .Field("pieceColor", &SpinWheelReward::pieceColor)
        .Field("angle", &SpinWheelReward::angle);
}

// The strings are the names used through reflection, so a member renamed in C++ has to keep its
// string for existing data to find it. updateCheckForSpinWheelAudio is not registered and keeps
// its default of 0.1 s unless code changes it.
void SpinWheelSystem::Reflect(TypeBuilder<SpinWheelSystem>& type) {
    using S = SpinWheelSystem;
    type.Base<Behaviour>()
        .Field("testSpinWheel", &S::testSpinWheel)
        .Field("spinWheelPanel", &S::spinWheelPanel)
        .Field("sumAngle", &S::sumAngle)
        .Field("spinWheelRewards", &S::spinWheelRewards)
        .Field("rewardNameFont", &S::rewardNameFont)
        .Field("rewardNameColor", &S::rewardNameColor)
        .Field("spinWheel", &S::spinWheel)
        .Field("spinWheelPiece", &S::spinWheelPiece)
        .Field("spinWheelPieceEffectColor", &S::spinWheelPieceEffectColor)
        .Field("spinWheelSpeed", &S::spinWheelSpeed)
        .Field("minSpinWheelTime", &S::minSpinWheelTime)
        .Field("maxSpinWheelTime", &S::maxSpinWheelTime)
        .Field("spinWheelCurve", &S::spinWheelCurve)
        .Field("resetSpinWheelDuration", &S::resetSpinWheelDuration)
        .Field("referenceSpinWheelSize", &S::referenceSpinWheelSize)
        .Field("rotationAngleForCreateSpinWheel", &S::rotationAngleForCreateSpinWheel)
        .Field("iconSizeReferenceDividingValue", &S::iconSizeReferenceDividingValue)
        .Field("nameSizeReferenceDividingValue", &S::nameSizeReferenceDividingValue)
        .Field("nameSizeReferenceForUnderFortyAngle", &S::nameSizeReferenceForUnderFortyAngle)
        .Field("nameSizeReferenceForUnderFortyAngleDividingValue",
               &S::nameSizeReferenceForUnderFortyAngleDividingValue)
        .Field("nameSizeShrinkRate", &S::nameSizeShrinkRate)
        .Field("spinWheelPieceAngle", &S::spinWheelPieceAngle)
        .Field("spinWheelPanelButton", &S::spinWheelPanelButton)
        .Field("spinButton", &S::spinButton)
        .Field("spinButtonText", &S::spinButtonText)
        .Field("spinAfterWatchAdvertButton", &S::spinAfterWatchAdvertButton)
        .Field("closeSpinWheelPanelButton", &S::closeSpinWheelPanelButton)
        .Field("buttonMaxScale", &S::buttonMaxScale)
        .Field("scaleIcon", &S::scaleIcon)
        .Field("spinWheelReward", &S::spinWheelReward)
        .Field("referenceSpinWheelIcon", &S::referenceSpinWheelIcon)
        .Field("referenceSpinWheelName", &S::referenceSpinWheelName)
        .Field("receiveSpinWheelReward", &S::receiveSpinWheelReward)
        .Field("watchAdvert", &S::watchAdvert)
        .Field("rewardIsReceivedPanel", &S::rewardIsReceivedPanel)
        .Field("rewardIsReceivedIcon", &S::rewardIsReceivedIcon)
        .Field("rewardIsReceivedName", &S::rewardIsReceivedName)
        .Field("rewardIsReceivedDescription", &S::rewardIsReceivedDescription)
        .Field("spinWheelPlayingSource", &S::spinWheelPlayingSource)
        .Field("spinWheelPlayingAudio", &S::spinWheelPlayingAudio)
        .Field("winRewardAudio", &S::winRewardAudio)
        .Field("audioLength", &S::audioLength)
        .Field("audioReverseRange", &S::audioReverseRange)
        .Field("rewardValue", &S::rewardValue)
        .Field("isSpinning", &S::isSpinning)
        .Field("updateCheckForSpinWheel", &S::updateCheckForSpinWheel)
        .Field("notificationTitle", &S::notificationTitle)
        .Field("notificationText", &S::notificationText)
        .Method("Spin", &S::Spin)
        .Method("SpinAfterWatchAdvert", &S::SpinAfterWatchAdvert)
        .Method("OpenSpinWheelPanel", &S::OpenSpinWheelPanel)
        .Method("CloseSpinWheelPanel", &S::CloseSpinWheelPanel)
        .Method("OpenRewardTakenPanel", &S::OpenRewardTakenPanel)
        .Method("CloseRewardTakenPanel", &S::CloseRewardTakenPanel)
        .Method("UpdateSpinWheelLanguage", &S::UpdateSpinWheelLanguage);
}

}  // namespace Orvex
