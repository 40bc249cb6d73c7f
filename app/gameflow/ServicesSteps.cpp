/*
 * Works the main menu and the online services from text steps and reports the results. Run picks a
 * method by name; most answer with one line of JSON, while analytics copies raw lines from its
 * file. Steps that need the game to react call tick, which advances a frame. BeforeFrame and
 * AfterFrame have to surround each game frame, because together they notice a paid reward and add
 * it to the list that the rewards step prints and empties. The position reached in the analytics
 * file is also kept between steps.
 */
#include "ServicesSteps.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/services/ConsentForm.h"
#include "engine/services/ConsentInformation.h"
#include "engine/services/UrlOpener.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/InternetStatus.h"
#include "foundation/MainMenuWindow.h"
#include "foundation/UIManager.h"
#include "foundation/UIWindowView.h"
#include "game/MainMenu.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/Rewards.h"
#include "game/ServicesManager.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace {

using namespace Orvex;

constexpr int NetworkFrames = 90;  // more than the connectivity watch's 1 s poll

// An ordered object keeps its keys in the order written, and dump without an indent stays on one
// line, so each call gives one line that can be parsed alone.
void Emit(std::FILE* out, const nlohmann::ordered_json& value) {
    std::fprintf(out, "%s\n", value.dump().c_str());
    std::fflush(out);
}

// The main menu window's view of the current orientation.
Ref<GameObject> MenuView() {
    const Ref<UIManager> ui = UIManager::Instance();
    if (!ui) return {};
    const Ref<MainMenuWindow> window = ui->GetWindow<MainMenuWindow>();
    if (!window) return {};
    // The window holds one view for each orientation; any orientation but portrait uses
    // "MainMenuL".
    const bool portrait = ui->currentOrientation == UIWindowOrientation::Portrait;
    const Ref<Transform> view = window->transform()->Find(portrait ? "MainMenuP" : "MainMenuL");
    return view ? view->gameObject() : Ref<GameObject>();
}

// Press calls this before and after its click and compares the two lists.
std::vector<std::string> OpenWindows() {
    std::vector<std::string> open;
    if (const Ref<UIManager> ui = UIManager::Instance())
        for (const Ref<UIWindow>& window : ui->windows)
            if (window && window->IsWindowActive()) open.push_back(window->windowName);
    return open;
}

}  // namespace

// The argument of consent is optional, so the following word is looked at: "consent accept" takes
// one argument, but in "consent main" the word main is left to be the next step. The pointer may
// be null when no word follows.
int ServicesSteps::Arguments(std::string_view name, const std::string* next) {
    if (name == "main" || name == "rewards" || name == "analytics" || name == "identity") return 0;
    if (name == "press" || name == "advert" || name == "network") return 1;
    if (name == "consent") return next && (*next == "accept" || *next == "decline") ? 1 : 0;
    return -1;
}

bool ServicesSteps::Fail(const std::string& why) {
    std::fprintf(out, "%s\n", why.c_str());
    return false;
}

// Takes two frames, one with the pointer down and one after its release, so the UI can see both
// states.
void ServicesSteps::Click(Vector2 point) {
    finger.Press(point);
    tick();
    finger.Release();
    tick();
}

// The name is copied along with the flag, so the one recorded later is the one pending when the
// frame began.
void ServicesSteps::BeforeFrame() {
    rewardDue = ServicesManager::rewarded;
    rewardDueName = ServicesManager::rewardName;
}

// A flag that was set before the frame and is clear after it means the reward was handed out in
// between. With "SpinWheel" pending and the flag cleared by the frame, "SpinWheel" joins the paid
// list; a flag still set is looked at again around the next frame.
void ServicesSteps::AfterFrame() {
    if (rewardDue && !ServicesManager::rewarded) paid.push_back(rewardDueName);
    rewardDue = false;
}

bool ServicesSteps::Run(const std::string& name, const std::string& argument) {
    if (name == "main") return Main();
    if (name == "press") return Press(argument);
    if (name == "consent") return Consent(argument);
    if (name == "advert") return Advert(argument);
    if (name == "rewards") return Rewards();
    if (name == "analytics") return AnalyticsLines();
    if (name == "identity") return Identity();
    if (name == "network") return Network(argument);
    return Fail("unknown services step: " + name);
}

// A closed window is reported, not treated as a failure. The serverStatus value is JSON null until
// at least one status has arrived.
bool ServicesSteps::Main() {
    const Ref<MainMenu> menu = MainMenu::Instance();
    if (!menu) return Fail("\"main\": there is no main menu in this scene");
    const Ref<UIManager> ui = UIManager::Instance();
    const Ref<MainMenuWindow> window = ui ? ui->GetWindow<MainMenuWindow>() : Ref<MainMenuWindow>();
    Emit(out, {{"window", window && window->IsWindowActive() ? "open" : "closed"},
               {"multiplayerGameAdsStatus", menu->multiplayerGameAdsStatus},
               {"link", menu->multiplayerButtonLink},
               {"serverStatus", menu->serverStatusCount > 0
                                    ? nlohmann::ordered_json{{"status", menu->lastServerStatus},
                                                             {"text", menu->lastServerStatusText}}
                                    : nlohmann::ordered_json()}});
    return true;
}

bool ServicesSteps::Press(const std::string& label) {
    const Ref<GameObject> view = MenuView();
    if (!view || !view->activeInHierarchy()) return Fail("\"press\": the main menu window is not open");
    Ref<RectTransform> target;
    // Inactive buttons are left out, and the label must equal the button's text exactly. If two
    // buttons share the text, the later one is pressed.
    for (const Ref<Button>& button : view->GetComponentsInChildren<Button>(false)) {
        const Ref<Text> text = button->GetComponentInChildren<Text>();
        if (text && text->text() == label) target = button->GetComponent<RectTransform>();
    }
    if (!target) return Fail("\"press\": no main menu button \"" + label + "\"");
    // Both states are taken before the click, so only what it caused is reported: windows whose
    // names were not open before, and addresses past the old count. If 2 were recorded before and
    // 3 after, just the entry at index 2 is listed. A press that does neither prints two empty
    // arrays.
    const auto windowsBefore = OpenWindows();
    const std::size_t recordedBefore = UrlOpener::Recorded().size();
    Click(PointerSimulator::CentreOf(*target));
    for (int i = 0; i < 3; ++i) tick();  // a reward asked for is paid at the glue's next step
    const auto recorded = UrlOpener::Recorded();
    nlohmann::ordered_json opened = nlohmann::ordered_json::array();
    for (const std::string& name : OpenWindows())
        if (std::find(windowsBefore.begin(), windowsBefore.end(), name) == windowsBefore.end())
            opened.push_back(name);
    nlohmann::ordered_json addresses = nlohmann::ordered_json::array();
    for (std::size_t i = recordedBefore; i < recorded.size(); ++i) addresses.push_back(recorded[i]);
    Emit(out, {{"pressed", label}, {"opened", opened}, {"address", addresses}});
    return true;
}

// Without an answer this only reports; with one it first clicks the button of the shown form, and
// then reports the same two values.
bool ServicesSteps::Consent(const std::string& answer) {
    if (!answer.empty()) {
        const Ref<GameObject> form = ConsentForm::Current();
        if (!form) return Fail("\"consent\": no consent form is shown");
        // Whatever is not "accept" leads to Decline, which fits because Arguments accepts only
        // those two words.
        const Ref<Transform> button =
            form->transform()->Find(answer == "accept" ? "Panel/Accept" : "Panel/Decline");
        if (!button) return Fail("\"consent\": the form has no such button");
        Click(PointerSimulator::CentreOf(*button->GetComponent<RectTransform>()));
        for (int i = 0; i < 3; ++i) tick();
    }
    // The stored answer has three states: absent prints "none", and a present one prints
    // "accepted" or "declined" by the value it holds.
    const auto stored = ConsentInformation::StoredAnswer();
    Emit(out, {{"form", ConsentForm::IsShown() ? "shown" : "not shown"},
               {"answer", !stored   ? "none"
                          : *stored ? "accepted"
                                    : "declined"}});
    return true;
}

// Daily rewards and the wheel go through the Rewards object, with the prefix cut off so that only
// the rest of the id is passed. Other ids, or a scene without that object, ask for the video
// directly.
bool ServicesSteps::Advert(const std::string& id) {
    const Ref<Orvex::Rewards> rewards = Orvex::Rewards::Instance();
    const std::string prefix = Orvex::Rewards::DailyRewardPrefix;
    if (rewards && id.starts_with(prefix)) {
        rewards->ReceiveAdDailyReward(id.substr(prefix.size()));
    } else if (rewards && id == "SpinWheel") {
        rewards->ReceiveAdSpinWheel();
    } else {
        ServicesManager::DisplayRewardedVideo(id, "gameflow");
    }
    // Printed before the frames below, so it shows the request as it was made; a payment during
    // those frames appears in the next rewards step.
    Emit(out, {{"asked", ServicesManager::rewardName}, {"info", ServicesManager::rewardInfo}});
    for (int i = 0; i < 3; ++i) tick();
    return true;
}

// Reading empties both lists, so a second call with nothing in between prints them empty. They are
// copied into the JSON before being cleared. Money and cards are current totals and are left out
// without a profile.
bool ServicesSteps::Rewards() {
    nlohmann::ordered_json shown = {{"paid", paid}, {"advertCalls", ServicesManager::AdvertCalls()}};
    paid.clear();
    ServicesManager::ClearAdvertCalls();
    const Ref<PlayerManager> manager = PlayerManager::Instance();
    if (manager && manager->player) {
        shown["money"] = manager->player->Money;
        nlohmann::ordered_json cards = nlohmann::ordered_json::object();
        for (const auto& [card, amount] : manager->player->cardAmounts) cards[card] = amount;
        shown["cards"] = cards;
    }
    Emit(out, shown);
    return true;
}

bool ServicesSteps::AnalyticsLines() {
    Analytics::WaitForChecks();
    // Binary mode keeps the bytes unchanged, so the offset matches the file's content. A file that
    // cannot be opened reads as empty and gives a count of 0.
    std::ifstream in(Folders::PersistentData() / Analytics::FileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With 300 bytes read earlier and 420 now, only the last 120 are printed. The reset is also
    // needed because substr throws when the offset lies past the end of the text.
    if (text.size() < analyticsOffset) analyticsOffset = 0;  // the file was replaced
    std::istringstream lines(text.substr(analyticsOffset));
    analyticsOffset = text.size();
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        std::fprintf(out, "%s\n", line.c_str());
        ++count;
    }
    std::fprintf(out, "%d analytics line(s)\n", count);
    std::fflush(out);
    return true;
}

// An id or name not yet known is printed as an empty string. The signedIn value comes from
// ServicesManager, the rest from the multiplayer library.
bool ServicesSteps::Identity() {
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    if (!multiPlayer) return Fail("\"identity\": there is no multiplayer library in this scene");
    const auto& info = multiPlayer->playerInfo;
    Emit(out, {{"id", info.id().value_or("")},
               {"name", info.name().value_or("")},
               {"avatar", info.avatar},
               {"signedIn", ServicesManager::authenticated}});
    return true;
}

bool ServicesSteps::Network(const std::string& state) {
    // Checked first, so a wrong word leaves the current override as it was.
    if (state != "on" && state != "off") return Fail("\"network\": expected on or off");
    // The override stays in force after the step; this step changes it again only when called with
    // the other state.
    Settings::SetOverride("services.reachability", state == "on" ? "local" : "none");
    for (int i = 0; i < NetworkFrames; ++i) tick();
    const Ref<InternetStatus> status = InternetStatus::Instance();
    // Reads false both when the watch reports no connection and when the scene has no
    // InternetStatus.
    Emit(out, {{"network", state}, {"internetStatus", status && status->internetStatus}});
    return true;
}
