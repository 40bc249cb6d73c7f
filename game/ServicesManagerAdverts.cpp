/*
 * Asks for consent, caches the answer, and takes the advert calls without showing anything.
 * ConsentStartUp requests an information update and then the form, refreshing the cached answer
 * after each, so ConsentGiven is a plain read of the last refresh. Banner, interstitial and
 * request calls append text to a log in memory, while a rewarded video leaves its reward in static
 * fields.
 */
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/services/ConsentInformation.h"
#include "game/ServicesManager.h"

namespace Orvex {

namespace {

constexpr const char* AdvertsTag = "ServicesManager";

std::vector<std::string> advertCallLog;
bool consentAccepted = false;

void RecordAdvertCall(std::string call) {
    advertCallLog.push_back(std::move(call));
}

}  // namespace

bool ServicesManager::ConsentGiven() {
    return consentAccepted;
}

void ServicesManager::RefreshConsent() {
    // A missing answer and a stored refusal both give false.
    consentAccepted = ConsentInformation::StoredAnswer() == std::optional<bool>(true);
}

void ServicesManager::ConsentStartUp() {
    if (consentInitialized) return;
    // Set before the request goes out, so a second start-up during the wait does not ask again; it
    // stays set when the update fails.
    consentInitialized = true;
    requestConfiguration = RequestConfiguration{deviceIds};
    ConsentRequestParameters::DebugSettings debug;
    debug.testDeviceHashedIds = deviceIds;
    debug.debugGeography = ConsentRequestParameters::DebugGeography::EEA;
    consentDebugSettings = debug;
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings = debug;
    ConsentInformation::Update(request, [](std::optional<FormError> error) {
        // Refreshed before the error check, so an answer stored earlier still counts when the
        // update fails.
        RefreshConsent();
        if (error) {
            Log::Error(AdvertsTag, "consent information update failed ({0}): {1}", error->errorCode,
                       error->message);
            return;
        }
        ConsentInformation::LoadAndShowConsentFormIfRequired([](std::optional<FormError> formError) {
            // Kept to detect the change from false to true; an answer that was already yes causes
            // no further sign-in here.
            const bool before = ConsentGiven();
            RefreshConsent();
            // An acceptance lets the operating system's name in at once.
            if (!before && ConsentGiven()) SignIn({});
            if (formError)
                Log::Error(AdvertsTag, "consent form failed ({0}): {1}", formError->errorCode,
                           formError->message);
        });
    });
}

void ServicesManager::DisplayRewardedVideo(const std::string& reward, const std::string& info) {
    // One slot, not a queue: a second call before the payout replaces both strings.
    rewardName = reward;
    rewardInfo = info;
    rewarded = true;  // paid out by the next frame step
}

void ServicesManager::DisplayBanner() {
    RecordAdvertCall("DisplayBanner()");
}

void ServicesManager::HideBanner(bool flag) {
    RecordAdvertCall(flag ? "HideBanner(true)" : "HideBanner(false)");
}

void ServicesManager::RequestBanner(int position) {
    RecordAdvertCall(Invariant::Format("RequestBanner({0})", position));
}

void ServicesManager::DisplayInterstitial(int showChance, int showCounter) {
    RecordAdvertCall(Invariant::Format("DisplayInterstitial({0}, {1})", showChance, showCounter));
}

void ServicesManager::RequestInterstitial() {
    RecordAdvertCall("RequestInterstitial()");
}

void ServicesManager::RequestRewardedVideo() {
    RecordAdvertCall("RequestRewardedVideo()");
}

const std::vector<std::string>& ServicesManager::AdvertCalls() {
    return advertCallLog;
}

void ServicesManager::ClearAdvertCalls() {
    advertCallLog.clear();
}

}  // namespace Orvex
