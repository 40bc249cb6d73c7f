#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "game/DailyRewardRole.h"

template <class T>
class TypeBuilder;
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
class Texture2D;

namespace Orvex {

// The daily reward calendar: one reward per UTC calendar day for a cycle of N days (N rewards),
// counted on TimeManager's clock from the first claim. A day not claimed on its date stays
// claimable through a rewarded advert (`watchAdvert`); the last day needs every earlier day; day N
// wipes the cycle. Claiming today's reward schedules notification 1 for 23 hours later.
//
// Stored (plain preferences, days 1-based): "firstDaysRewardTakenTime", "isTaken_<d>",
// "isWatchedAd_<d>", "DailyReward_DAYS", "<id>_index", "isShuffled", "randomLastDayIndex".
//
// Guards beyond the plain rules:
// - A claim goes to the first day carrying the id that is today or missed and not yet received;
//   any other claim is ignored with a warning, so a repeated id never grants a day twice.
// - A clock behind the first claim leaves the day number as it was, and a received day is never
//   marked "isTaken_" 0.
// - A first-claim time that does not read back is logged once and starts a new cycle.
class DailyRewardSystem : public Behaviour, public DailyRewardRole, public SceneSingleton<DailyRewardSystem> {
public:
    using SceneSingleton<DailyRewardSystem>::Instance;
    struct DailyReward {
        std::string id;
        std::string name;
        Ref<Texture2D> icon;
        std::string description;
        bool isReceived = false;
        bool adsWatched = false;
        int index = 0;
        static void Reflect(TypeBuilder<DailyReward>& type);
    };
    struct DailyRewardButton {
        std::string rewardID;
        Ref<Button> button;
        Ref<Image> iconImage;
        Ref<Image> stateImage;
        Ref<Text> nameText;
        static void Reflect(TypeBuilder<DailyRewardButton>& type);
    };
    // What a day shows: decided by the day control.
    enum class DayState { Future, Received, Missed, Today };

    bool testDailyReward = false;
    Ref<Canvas> canvas;
    bool randomOrder = false;
    std::vector<DailyReward> rewards;
    std::vector<DailyReward> lastDayRewards;
    std::vector<DailyReward> dailyRewards;
    bool rewardNamesIsStatic = false;
    std::vector<DailyRewardButton> dailyRewardButtons;
    Ref<Texture2D> receivableIcon, notReceivableIcon, receivedIcon, watchAdsIcon;
    Ref<Button> dailyRewardPanelButton;
    Ref<GameObject> dailyRewardPanel;
    Ref<Image> scaleIcon;
    Vector3 buttonMaxScale{1.3f, 1.3f, 1.3f};
    Event<std::string> receiveDailyReward;
    Event<std::string> watchAdvert;
    std::optional<DateTime> firstDailyRewardReceiveTime;
    TimeSpan differenceDay;
    int difference = 0;
    float dailyRewardUpdateTime = 0.0f;
    float updateCheckForDailyReward = 0.03f;
    int dataHasKeyControl = 0, dataHasKeyControl_2 = 0;
    int numberOfDailyRewardAd = 0;
    int daysOfDailyReward = 0;
    Ref<GameObject> rewardIsReceivedPanel;
    Ref<Image> rewardIsReceivedIcon;
    Ref<Text> rewardIsReceivedName, rewardIsReceivedDescription;
    std::string notificationTitle = "Daily Reward";
    std::string notificationText = "Daily reward is ready!";

    static constexpr const char* FirstClaimKey = "firstDaysRewardTakenTime";
    static constexpr const char* DaysKey = "DailyReward_DAYS";
    static constexpr const char* ShuffledKey = "isShuffled";
    static constexpr const char* LastDayIndexKey = "randomLastDayIndex";
    static constexpr const char* LastDayMessage = "You must get all the rewards!";
    static std::string TakenKey(int day) { return "isTaken_" + std::to_string(day); }
    static std::string WatchedKey(int day) { return "isWatchedAd_" + std::to_string(day); }

    // Claims the first day carrying this id that is today or missed and not yet received.
    void ReceiveDailyReward(const std::string& rewardID) override;
    void OpenDailyRewardPanel();
    void CloseDailyRewardPanel();
    void OpenRewardTakenPanel();
    void CloseRewardTakenPanel();

    // The state the calendar shows for position i (0-based), as of the last refresh.
    DayState StateOf(int position) const;
    // The day number of `now` counted from `first` (0 = day 1): whole UTC calendar days, or in test
    // mode the seconds component of the distance.
    static int DayNumber(DateTime first, DateTime now, bool test);

    static void Reflect(TypeBuilder<DailyRewardSystem>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool IsTest();
    void DailyRewardData();
    void CreateAndControlDailyRewards();
    void DailyRewardsDaysControl(int position);
    void ChangeDailyRewardsIconAndName(int position);
    void WhenTheNextLoopComes();
    void ShuffleRandomRewards();
    bool RestoreShuffledOrder();
    void ShowReceivedPanel(int position);
    void StartDayLoop();
    void StartPulse();
    bool ReadFirstClaim();
    int Count() const;
    Coroutine RewardLoopTime();

    CoroutineHandle dayLoop;
    CoroutineHandle pulse;
};

}  // namespace Orvex
