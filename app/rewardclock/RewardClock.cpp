/*
 * Plays a list of parsed steps against the running menu and reports what the rewards did. Parse
 * checks the words before any scene exists; Run then prepares the settings, loads the scene,
 * attaches listeners and hands the steps one by one to RunStep. Frames go through Tick, which also
 * collects new snackbar texts, while the listeners collect reward events; State prints both lists
 * and empties them. A method that returns false has already printed the reason through Fail, and
 * Run then stops.
 */
#include "RewardClock.h"

#include <chrono>
#include <optional>
#include <thread>

#include "DaytimeStandIn.h"
#include "app/toolkit/NumberOption.h"
#include "engine/core/Invariant.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/LocalNotifications.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerSimulator.h"
#include "engine/ui/Text.h"
#include "foundation/Snackbar.h"
#include "foundation/TimeManager.h"
#include "garage/DailyRewardSystem.h"
#include "garage/SpinWheelSystem.h"

using Orvex::DailyRewardSystem;
using Orvex::SpinWheelSystem;

namespace {

constexpr const char* Ui = "Rewards UI";

// By path from a root, inactive objects included.
Ref<GameObject> FindAny(const std::string& path) {
    // Only the first slash splits the path: "Rewards UI/Menu Buttons/Spin Wheel Button" looks for
    // the root "/Rewards UI" and then for "Menu Buttons/Spin Wheel Button" below it.
    const auto slash = path.find('/');
    const Ref<GameObject> root = GameObject::Find("/" + path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    const Ref<Transform> child = root->transform()->Find(path.substr(slash + 1));
    return child ? child->gameObject() : Ref<GameObject>();
}

// An object that does not exist counts as not active, so callers can ask about a path without
// looking it up first.
bool Active(const std::string& path) {
    const Ref<GameObject> object = FindAny(path);
    return object && object->activeInHierarchy();
}

const char* StateName(DailyRewardSystem::DayState state) {
    switch (state) {
        case DailyRewardSystem::DayState::Future:
            return "future";
        case DailyRewardSystem::DayState::Received:
            return "received";
        case DailyRewardSystem::DayState::Missed:
            return "missed (advert)";
        case DailyRewardSystem::DayState::Today:
            return "today";
    }
    return "";
}

}  // namespace

// Walks the words once and stops at the first bad one, with the reason in `error` and no steps
// returned, not even the good ones before it. No words at all give an empty list, which is a valid
// result.
std::optional<std::vector<RewardClock::Step>> RewardClock::Parse(const std::vector<std::string>& words,
                                                                 std::string& error) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < words.size(); ++i) {
        Step step;
        step.name = words[i];
        // Takes the next word and moves the loop's own index past it: in "day 3 spin", `day`
        // leaves `i` on "3" and the next pass starts at "spin". The word is taken whatever it is,
        // so "day spin" fails later as a number.
        const auto argument = [&]() -> const std::string* {
            if (i + 1 >= words.size()) {
                error = step.name + " needs an argument";
                return nullptr;
            }
            return &words[++i];
        };
        if (step.name == "at") {
            const std::string* text = argument();
            if (!text) return std::nullopt;
            const auto utc = DateTime::Parse(*text);
            if (!utc) {
                error = "at: not a time: " + *text + " (e.g. 2031-03-10T09:00:00)";
                return std::nullopt;
            }
            // The time service writes a year in two digits, which the game reads as 20yy.
            if (utc->Year() < 2000 || utc->Year() > 2099) {
                error = "at: " + *text +
                        " is outside the clock's range, 2000-01-01T00:00:00 to 2099-12-31T23:59:59";
                return std::nullopt;
            }
            // The ticks are kept and only the kind is set, so the digits typed are the UTC time,
            // with no conversion from local time.
            step.utc = DateTime(utc->Ticks(), DateTimeKind::Utc);
            step.text = *text;
        } else if (step.name == "seconds" || step.name == "day") {
            const std::string* text = argument();
            if (!text) return std::nullopt;
            if (step.name == "day") {
                // 366 is only a bound for the parser. How many days the calendar really has is
                // known once the scene is loaded, so ClaimDay checks that.
                const auto day = NumberOption::Whole(step.name, *text, 1, 366);
                if (!day) {
                    error = day.Error();
                    return std::nullopt;
                }
                step.number = static_cast<double>(day.Value());
            } else {
                // At most 31 days, or 2,678,400 seconds; RunStep plays them in frames of 0.05 s,
                // so a large value means many millions of frames.
                const auto seconds = NumberOption::Real(step.name, *text, 0.0, 31 * 86400.0);
                if (!seconds) {
                    error = seconds.Error();
                    return std::nullopt;
                }
                step.number = seconds.Value();
            }
        } else if (step.name == "paid-advert") {
            const std::string* text = argument();
            if (!text) return std::nullopt;
            step.text = *text;
        } else if (step.name != "open-calendar" && step.name != "open-wheel" && step.name != "spin" &&
                   step.name != "advert-spin" && step.name != "paid-spin" && step.name != "back" &&
                   step.name != "state") {
            error = "unknown step: " + step.name;
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The overrides and the preference are set before LoadScene, so whatever starts with the scene
// already finds them. Set later, the first time queries could go to another host, or a question
// could cover the buttons the steps press.
bool RewardClock::Run(const std::vector<Step>& steps) {
    Settings::SetOverride("timeSource.host", "127.0.0.1");
    Settings::SetOverride("timeSource.port", std::to_string(clock.Port()));
    // A leading "at" is the time the game finds when it starts: its own queries get that answer.
    if (!steps.empty() && steps.front().name == "at") clock.Answer(steps.front().utc);
    // The consent form covers the menu too: unless the settings answer it, the tool declines.
    if (Settings::GetString("services.consent.answer").empty())
        Settings::SetOverride("services.consent.answer", "decline");
    // The first-run orientation question covers the menu; the tool counts it as answered.
    if (!PlayerPrefs::HasKey("OrientationShown")) PlayerPrefs::SetInt("OrientationShown", 1);
    SceneManager::LoadScene("Start");
    // The load is judged by the active scene's name after three frames, not straight after the
    // call.
    for (int i = 0; i < 3; ++i) Tick();
    if (SceneManager::GetActiveScene().name() != "Start") {
        Fail("the scene \"Start\" did not load");
        return false;
    }
    // The pointer needs an event system; a scene without one gets the tool's own.
    if (!EventSystem::current()) GameObject::Create("rewardclock EventSystem")->AddComponent<EventSystem>();
    const Ref<DailyRewardSystem> calendar = DailyRewardSystem::Instance();
    const Ref<SpinWheelSystem> wheel = SpinWheelSystem::Instance();
    if (!calendar || !wheel) {
        Fail("\"Start\" has no daily reward calendar or spin wheel");
        return false;
    }
    // These listeners capture `this` and are not removed here, so the runner must stay alive for
    // as long as the calendar and the wheel can raise events.
    calendar->receiveDailyReward.AddListener(
        [this](const std::string& id) { events.push_back("daily reward " + id); });
    calendar->watchAdvert.AddListener(
        [this](const std::string& id) { events.push_back("daily advert asked " + id); });
    wheel->receiveSpinWheelReward.AddListener(
        [this](const std::string& id) { events.push_back("wheel reward " + id); });
    wheel->watchAdvert.AddListener([this] { events.push_back("wheel advert asked"); });
    // The systems' own time queries (made as they start) are answered before the first step.
    for (int i = 0; i < 50; ++i) {
        // Fifty passes take at least 100 ms of real time but advance the game by only 50 ms. The
        // sleep gives the clock's thread time to answer, and the frames let the game take the
        // answer in.
        Tick(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    int done = 0;
    for (const Step& step : steps) {
        if (!RunStep(step)) return false;
        ++done;
    }
    std::fprintf(out, "%d of %zu steps\n", done, steps.size());
    return true;
}

// Only prints. The caller still has to return false, which is what ends the run.
void RewardClock::Fail(const std::string& why) {
    std::fprintf(out, "cannot run: %s\n", why.c_str());
}

void RewardClock::Tick(float seconds) {
    Engine::Tick(seconds);
    WatchSnackbars();
}

// Compares the queue with the one seen last time, by text. After {"A"}, a queue of {"A", "B"}
// records only "B"; another "A" adds nothing while the first was still there at the last look.
void RewardClock::WatchSnackbars() {
    const std::deque<std::string>& queue = Orvex::Snackbar::QueuedTexts();
    for (const std::string& text : queue) {
        bool seen = false;
        for (const std::string& before : lastQueue) seen = seen || before == text;
        if (!seen) snackbars.push_back(text);
    }
    // Replaces the whole list, so a text that has left the queue is recorded again if it comes
    // back.
    lastQueue = queue;
}

// The clock gets its new answer before the query is sent; the other way round, the query could
// still be given the old time.
bool RewardClock::At(DateTime utc) {
    clock.Answer(utc);
    // Empty means no answer yet, which is what keeps the loop going; the callback then stores
    // whether the time moved.
    std::optional<bool> corrected;
    Orvex::TimeManager::GetUtcTimeAsync([&](bool moved) { corrected = moved; });
    // The limit is real time because the answer travels over a socket, however little game time
    // the frames add up to.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!corrected && std::chrono::steady_clock::now() < giveUp) {
        Tick(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Compared with a filled optional, so a timeout (empty) and an answer of false both fail.
    if (corrected != std::optional<bool>(true)) {
        Fail("the time query was not answered");
        return false;
    }
    // Prints the time TimeManager now holds, not the argument, so the output shows what the game
    // really took over.
    std::fprintf(out, "at %s UTC\n", Orvex::TimeManager::UtcNow().ToString().c_str());
    return true;
}

// A press does not pass through Tick, so the snackbar queue is looked at here as well. The result
// is true in every case, which lets callers return it as their own.
bool RewardClock::ClickOn(RectTransform& widget) {
    PointerSimulator finger(0, true, true);
    finger.ClickOn(widget);
    WatchSnackbars();
    return true;
}

// Refuses a hidden object or a disabled button, so that a press the player could not make is
// reported instead of silently doing nothing. An object without a Button is still clicked.
bool RewardClock::Click(const std::string& path) {
    const Ref<GameObject> object = FindAny(path);
    if (!object || !object->activeInHierarchy()) {
        Fail(path + " is not shown");
        return false;
    }
    const Ref<Button> button = object->GetComponent<Button>();
    if (button && !button->IsInteractable()) {
        Fail(path + " is not interactable (off line?)");
        return false;
    }
    return ClickOn(*object->GetComponent<RectTransform>());
}

// Days count from 1 and the buttons from 0, so day 3 uses entry 2. Parse lets no day below 1
// through, which keeps the index from going negative.
bool RewardClock::ClaimDay(int day) {
    const Ref<DailyRewardSystem> calendar = DailyRewardSystem::Instance();
    if (day > int(calendar->dailyRewardButtons.size()) ||
        !calendar->dailyRewardButtons[std::size_t(day - 1)].button) {
        Fail("the calendar has no day " + std::to_string(day));
        return false;
    }
    // The reward-received panel covers the calendar until it fades out by itself.
    for (int i = 0; i < 400 && Active(std::string(Ui) + "/Daily Reward Received"); ++i) Tick();
    // By now the wait has ended, either because the panel is gone or after 400 frames, about 6.7 s
    // of game time. There is no test for an interactable button: a day is pressed whatever its
    // state.
    const Ref<Button> button = calendar->dailyRewardButtons[std::size_t(day - 1)].button;
    if (!button->gameObject()->activeInHierarchy()) {
        Fail("the calendar is not open (open-calendar first)");
        return false;
    }
    return ClickOn(*button->GetComponent<RectTransform>());
}

// 60 * 60 frames of 1/60 s are one minute of game time, not of real time. A wheel that is already
// still returns true without running a frame.
bool RewardClock::WaitForSpinEnd() {
    const Ref<SpinWheelSystem> wheel = SpinWheelSystem::Instance();
    for (int i = 0; i < 60 * 60 && wheel->isSpinning; ++i) Tick();
    if (wheel->isSpinning) {
        Fail("the wheel did not stop within a minute");
        return false;
    }
    return true;
}

bool RewardClock::SpinWith(const std::string& how) {
    const Ref<SpinWheelSystem> wheel = SpinWheelSystem::Instance();
    // The won panel of an earlier spin is not in the way of the buttons; the wheel only needs to be still.
    if (wheel->isSpinning && !WaitForSpinEnd()) return false;
    // The paid spin calls the wheel directly and needs no open panel; the other two press a
    // button, so the wheel's panel has to be showing.
    if (how == "paid-spin") {
        wheel->SpinAfterWatchAdvert();
    } else if (!Click(std::string(Ui) +
                      (how == "spin" ? "/Spin Wheel Panel/Spin" : "/Spin Wheel Panel/Advert"))) {
        return false;
    }
    // An advert's grant reaches the wheel through the services' queue: on a loaded machine a few
    // moments after the press.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Only the advert and paid spins wait here, for up to a second of real time. After a plain
    // spin the wheel must already be turning when the click returns.
    while (!wheel->isSpinning && how != "spin" && std::chrono::steady_clock::now() < giveUp) {
        Tick(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A wheel that stays still is a result, not an error: it is printed and the later steps go on.
    if (!wheel->isSpinning) {
        std::fprintf(out, "%s: the wheel did not turn\n", how.c_str());
        return true;
    }
    if (!WaitForSpinEnd()) return false;
    std::fprintf(out, "%s: stopped at %s degrees\n", how.c_str(),
                 Invariant::Format("{0:0.0}", wheel->lastSpinWheelAngle).c_str());
    return true;
}

// Relies on Parse having refused unknown names: whatever matches no test below is taken as
// `state`.
bool RewardClock::RunStep(const Step& step) {
    const std::string& name = step.name;
    if (name == "at") return At(step.utc);
    if (name == "seconds") {
        // Whole frames only, so the time is rounded up: 0.12 s runs three frames, 0.15 s in all,
        // and 0 runs none.
        for (double t = 0; t < step.number; t += 0.05) Tick(0.05f);
        return true;
    }
    if (name == "open-calendar") {
        if (!Click(std::string(Ui) + "/Menu Buttons/Daily Reward Button")) return false;
        // The click succeeding only means that the button could be pressed, so the panel itself is
        // checked as well.
        if (!Active(std::string(Ui) + "/Daily Reward Panel")) {
            Fail("the calendar did not open");
            return false;
        }
        return true;
    }
    if (name == "day") return ClaimDay(int(step.number));
    if (name == "paid-advert") {
        DailyRewardSystem::Instance()->ReceiveDailyReward(step.text);
        Tick();
        return true;
    }
    if (name == "open-wheel") {
        if (!Click(std::string(Ui) + "/Menu Buttons/Spin Wheel Button")) return false;
        if (!Active(std::string(Ui) + "/Spin Wheel Panel")) {
            Fail("the wheel did not open");
            return false;
        }
        return true;
    }
    if (name == "spin" || name == "advert-spin" || name == "paid-spin") return SpinWith(name);
    if (name == "back") {
        // Key down and key up each get a frame of their own; fed together, the press could be over
        // before a frame had seen it.
        Input::FeedKey(KeyCode::Escape, true);
        Tick();
        Input::FeedKey(KeyCode::Escape, false);
        Tick();
        return true;
    }
    State();
    return true;
}

void RewardClock::State() {
    const Ref<DailyRewardSystem> calendar = DailyRewardSystem::Instance();
    const Ref<SpinWheelSystem> wheel = SpinWheelSystem::Instance();
    std::fprintf(out, "utc %s\n", Orvex::TimeManager::UtcNow().ToString().c_str());
    // The stored day counts from 0 and is printed from 1, like the argument of `day`.
    std::fprintf(out, "calendar: today is day %d of %zu, %d missed\n", calendar->daysOfDailyReward + 1,
                 calendar->dailyRewards.size(), calendar->numberOfDailyRewardAd);
    for (int i = 0; i < int(calendar->dailyRewards.size()); ++i)
        std::fprintf(out, "  day %d %s: %s\n", i + 1, calendar->dailyRewards[std::size_t(i)].id.c_str(),
                     StateName(calendar->StateOf(i)));
    std::string keys;
    const auto key = [&](const std::string& name) {
        // Keys that are not stored are left out of the line, so a missing key can be told from one
        // holding 0.
        if (!PlayerPrefs::HasKey(name)) return;
        // "\x01" stands for "no text here": when it comes back, the value is read as a whole
        // number instead.
        const std::string text = PlayerPrefs::GetString(name, "\x01");
        keys += " " + name + "=" + (text != "\x01" ? text : std::to_string(PlayerPrefs::GetInt(name)));
    };
    key(DailyRewardSystem::FirstClaimKey);
    key(DailyRewardSystem::DaysKey);
    // The key names take days from 1, whereas StateOf above takes them from 0.
    for (int d = 1; d <= int(calendar->dailyRewards.size()); ++d) {
        key(DailyRewardSystem::TakenKey(d));
        key(DailyRewardSystem::WatchedKey(d));
    }
    key(DailyRewardSystem::ShuffledKey);
    key(DailyRewardSystem::LastDayIndexKey);
    for (const auto& reward : calendar->rewards) key(reward.id + "_index");
    key(SpinWheelSystem::SpinnedKey);
    key(SpinWheelSystem::WatchedAdKey);
    key(SpinWheelSystem::LastSpinKey);
    std::fprintf(out, "keys:%s\n", keys.c_str());
    const Ref<Text> spinText = wheel->spinButtonText;
    std::fprintf(out, "wheel: \"%s\" free spin %s, advert spin %s%s\n",
                 spinText ? spinText->text().c_str() : "", wheel->isSpinned ? "used" : "open",
                 wheel->isSpinWatchedAd ? "used" : "open", wheel->isSpinning ? ", spinning" : "");
    for (const LocalNotification& n : LocalNotifications::Scheduled())
        std::fprintf(out, "notification %d \"%s\" \"%s\" at %s local\n", n.id, n.title.c_str(),
                     n.text.c_str(), n.fireTime ? n.fireTime->ToString().c_str() : "once");
    for (const std::string& text : snackbars) std::fprintf(out, "snackbar \"%s\"\n", text.c_str());
    for (const std::string& event : events) std::fprintf(out, "event %s\n", event.c_str());
    // `lastQueue` is kept, so a snackbar still on show is not reported again by the next `state`.
    snackbars.clear();
    events.clear();
}
