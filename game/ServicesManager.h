#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsParameter.h"
#include "engine/services/ConsentRequestParameters.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The game's glue to the outside services: opens the profile store, keeps the player id, signs in and
// hands the identity to the multiplayer library, sends analytics events, counts minutes played, asks
// for consent once per process and pays out rewards asked for (no advert is ever shown).
//
// - Nothing personal is recorded or sent without consent: analytics events and the operating
//   system's user name are used only after the player accepted the consent form.
// - The reward and consent state is static and shared by the instances of both scenes.
class ServicesManager : public Behaviour, public SceneSingleton<ServicesManager> {
public:
    static constexpr float UPDATE_SPEED = 0.03f;  // seconds between frame steps
    static constexpr std::size_t GuidLength = 36;

    // The request configuration of the consent start-up.
    struct RequestConfiguration {
        std::vector<std::string> testDeviceIds;
    };

    // Process-wide state.
    static inline bool inGame = false;
    static inline bool authenticated = false;
    static inline bool authenticationFailed = false;

    float updateTime = 0.0f;
    int playTime = -1;  // minutes; -1 until the play-time loop loaded it

    // Consent and rewards, process-wide.
    static inline Event<std::string> onAdRewarded;
    static inline bool consentInitialized = false;
    static inline std::optional<RequestConfiguration> requestConfiguration;
    static inline std::optional<ConsentRequestParameters::DebugSettings> consentDebugSettings;
    static inline std::vector<std::string> deviceIds;  // taken from the scene's testDeviceIds
    static inline std::string rewardName;
    static inline std::string rewardInfo;
    static inline bool rewarded = false;

    // Scene value: the developer's test devices, copied to deviceIds at creation.
    std::vector<std::string> testDeviceIds;

    // Whether this instance's analytics check succeeded. Written by the analytics worker.
    bool analyticsReady() const;
    Analytics::App analyticsApp() const;
    // How many analytics checks this instance has started.
    int analyticsChecks() const { return _analyticsChecks; }
    bool playTimeRunning() const { return static_cast<bool>(gameTimeRoutine); }

    static void LogAnalyticsEvent(std::string_view eventName, std::string_view logText,
                                  const std::vector<AnalyticsParameter>& parameters = {});
    void InitializeAnalytics();
    static void SignIn(std::function<void()> callback);

    // Adverts: nothing is shown or loaded; every call is written to the call log.
    static void DisplayRewardedVideo(const std::string& reward, const std::string& info);
    static void DisplayBanner();
    static void HideBanner(bool flag);
    static void RequestBanner(int position);
    static void DisplayInterstitial(int showChance, int showCounter);
    static void RequestInterstitial();
    static void RequestRewardedVideo();
    // The hooks' calls, "Name(arguments)", oldest first.
    static const std::vector<std::string>& AdvertCalls();
    static void ClearAdvertCalls();

    // Whether the player accepted the consent form (read from the stored answer at the consent
    // start-up and after the form is answered).
    static bool ConsentGiven();
    // Reads the stored consent answer again.
    static void RefreshConsent();
    // Scene-change handlers registered by start-up runs in this process.
    static int SceneChangeHandlers();
    // The name used when the operating system's is unusable or not allowed; tests replace the source
    // of the operating system's name.
    static inline std::function<std::string()> systemUserName;
    // Back to a new process's state. For tests and tools.
    static void ResetProcessState();

    static void Reflect(TypeBuilder<ServicesManager>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct AnalyticsState;

    void StartUp();
    void OnConnectivity(bool connected);
    static void RegisterSceneChangeHandler();
    Coroutine PlayTimeLoop();
    bool PlayTimeTestsPass() const;
    static void ConsentStartUp();
    void FrameStep();

    std::shared_ptr<AnalyticsState> analytics;
    int _analyticsChecks = 0;
    bool lastConnection = false;
    bool consentDropLogged = false;
    CoroutineHandle gameTimeRoutine;
};

}  // namespace Orvex
