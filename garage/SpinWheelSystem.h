#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/DateTime.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "game/SpinWheelRole.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Image;
class Text;
class Texture2D;

namespace Orvex {

// The spin wheel: one free spin per UTC day and one more after a rewarded advert. The wheel is
// built at start from the rewards' slices (whole degrees adding up to 360, one template copy per
// 10 degrees); a spin turns it for a random time at a speed decaying along `spinWheelCurve`,
// lights the slice under the pointer and awards the slice it stops on. After a spin the spin
// button counts down to the next UTC midnight.
//
// Stored (plain preferences): "isSpinned", "isSpinWatchedAd" (presence counts) and "lastSpinTime";
// all three go together when a new day comes.
//
// Guards beyond the plain rules:
// - An advert spin while a spin runs, or once today's advert spin is used, does nothing.
// - Every stop stores a missing "lastSpinTime" and starts the countdown, so an advert spin taken
//   before the free spin cannot lock the wheel for good.
// - A stop outside every slice (angles not adding up to 360) awards nothing, with one error.
// - An unreadable "lastSpinTime" is logged once and read as absent: a new day.
class SpinWheelSystem : public Behaviour, public SpinWheelRole, public SceneSingleton<SpinWheelSystem> {
public:
    using SceneSingleton<SpinWheelSystem>::Instance;
    struct SpinWheelReward {
        std::string id;
        std::string name;
        Ref<Texture2D> icon;
        std::string description;
        Color pieceColor = Color::white;
        int angle = 0;
        std::vector<Ref<Image>> effectPieces;
        static void Reflect(TypeBuilder<SpinWheelReward>& type);
    };

    bool testSpinWheel = false;
    Ref<GameObject> spinWheelPanel;
    int sumAngle = 0;
    std::vector<SpinWheelReward> spinWheelRewards;
    std::string rewardNameFont;
    Color rewardNameColor = Color::white;
    Ref<GameObject> spinWheel;
    Ref<Image> spinWheelPiece;
    Color spinWheelPieceEffectColor = Color::white;
    float spinWheelSpeed = 10.0f;
    float minSpinWheelTime = 3.0f, maxSpinWheelTime = 5.0f;
    AnimationCurve spinWheelCurve;
    float resetSpinWheelDuration = 1.0f;
    std::vector<Ref<Text>> spinWheelRewardNames;
    Quaternion rotationOffset;
    float tempSpinWheelSpeed = 0.0f;
    std::vector<int> spinWheelAngleRange;
    int spinWheelSumAngle = 0;
    bool isSpinned = false, isSpinWatchedAd = false;
    float spinWheelSize = 0.0f, iconSize = 0.0f, differenceSpinWheelAngle = 0.0f;
    int referenceSpinWheelSize = 400;
    int rotationAngleForCreateSpinWheel = 10;
    int iconSizeReferenceDividingValue = 10;
    int nameSizeReferenceDividingValue = 20;
    int nameSizeReferenceForUnderFortyAngle = 40;
    int nameSizeReferenceForUnderFortyAngleDividingValue = 10;
    int nameSizeShrinkRate = 12;
    int spinWheelPieceAngle = 10;
    Ref<Button> spinWheelPanelButton, spinButton, spinAfterWatchAdvertButton, closeSpinWheelPanelButton;
    Ref<Text> spinButtonText;
    Vector3 buttonMaxScale{1.3f, 1.3f, 1.3f};
    Ref<Image> scaleIcon;
    Ref<GameObject> spinWheelReward;
    Ref<Image> referenceSpinWheelIcon;
    Ref<Text> referenceSpinWheelName;
    Event<std::string> receiveSpinWheelReward;
    Event<> watchAdvert;
    Ref<GameObject> rewardIsReceivedPanel;
    Ref<Image> rewardIsReceivedIcon;
    Ref<Text> rewardIsReceivedName, rewardIsReceivedDescription;
    Ref<AudioSource> spinWheelPlayingSource;
    Ref<AudioClip> spinWheelPlayingAudio, winRewardAudio;
    float audioLength = 0.1f, audioReverseRange = 0.2f;
    float randomSpinTime = 0.0f, spinSpinWheelMoment = 0.0f, remainingTime = 0.0f, easeSpinWheelSpeed = 0.0f,
          spinWheelSpeedForTime = 0.0f, lastSpinWheelAngle = 0.0f;
    int oneRewardAngle = 0, rewardValue = 0;
    bool isSpinning = false;
    float spinWheelUpdateTime = 0.0f, spinWheelUpdateTimeForAudio = 0.0f;
    float updateCheckForSpinWheelAudio = 0.1f;
    bool isClickAdButton = false;
    TimeSpan differenceDay, differenceTime;
    std::string differenceHours, differenceMinutes, differenceSeconds;
    std::optional<DateTime> lastSpinSpinWheelTime;
    bool isNextDay = false, isNextMinute = false;
    float updateCheckForSpinWheel = 0.03f;
    std::string notificationTitle = "Spin Wheel";
    std::string notificationText = "Spin wheel is ready!";

    static constexpr const char* SpinnedKey = "isSpinned";
    static constexpr const char* WatchedAdKey = "isSpinWatchedAd";
    static constexpr const char* LastSpinKey = "lastSpinTime";
    static constexpr float StepSeconds = 0.03f;
    static constexpr float StopDelaySeconds = 0.3f;

    // Builds the slices and labels from the rewards and drops both templates (the start step does).
    void BuildWheel();
    void Spin();
    void SpinAfterWatchAdvert() override;
    void StopSpinWheel();
    void OpenSpinWheelPanel();
    void CloseSpinWheelPanel();
    void OpenRewardTakenPanel();
    void CloseRewardTakenPanel();
    void UpdateSpinWheelLanguage(const std::string& text);

    // The reward whose range [bound i, bound i + 1) holds the angle, or -1.
    int RewardAt(float angle) const;
    // The countdown text from `now` to the UTC midnight after `lastSpin`: "HH:mm:ss".
    static std::string CountdownText(DateTime lastSpin, DateTime now);
    // The wheel's turn about z, 0 .. 360.
    float WheelAngle() const;

    static void Reflect(TypeBuilder<SpinWheelSystem>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void CreateSpinWheel();
    void CreateSpinWheelRewards();
    void SpinWheelData();
    void WhenTheNextDayComes();
    void StartPulse();
    void StartCountdown();
    bool ReadLastSpin();
    void TurnStep();
    void ResetWheel();
    Coroutine SpinRoutine();
    Coroutine StopLater();
    Coroutine ResetLater(int reward);
    Coroutine Countdown();

    CoroutineHandle pulse;
    CoroutineHandle countdown;
};

}  // namespace Orvex
