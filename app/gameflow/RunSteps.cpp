/*
 * Drives and inspects a run of the truck game from text steps. Run picks a method by step name,
 * and that method looks up the scene's singletons afresh, so no step relies on objects found by an
 * earlier one. The reading steps write name=value lines and flush at their end; the acting steps
 * change the game directly or through the pointer. Only goto, confirm and continue advance frames,
 * so the effect of run-set or health on later game logic needs frames from elsewhere. Between
 * steps the class keeps the pointer and the count of advert calls already printed.
 */
#include "RunSteps.h"

#include <cmath>
#include <vector>

#include "app/toolkit/NumberOption.h"
#include "engine/core/Invariant.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/BaseMenuWindow.h"
#include "foundation/StatHolder.h"
#include "foundation/UIWindowManager.h"
#include "game/BaseManager.h"
#include "game/CardSlotRole.h"
#include "game/GameCreator.h"
#include "game/GameManager.h"
#include "game/GarageSummaryWindow.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/PlayerVehicleSpawner.h"
#include "game/ServicesManager.h"
#include "game/TrafficPlayerRole.h"
#include "game/TrafficRole.h"
#include "game/TransitionController.h"

namespace {

using namespace Orvex;

constexpr int MaxMoveFrames = 600;  // a move to a spot that takes longer than 10 s has failed
// Passing through the spot is not enough: one frame off it starts the count again, so a truck that
// overshoots is not reported as arrived.
constexpr int SettledFrames = 5;    // frames the truck stays on its spot before the move counts as ended
constexpr float OnSpotMetres = 1.0f;

std::string Flag(bool value) {
    return value ? "true" : "false";
}

// Two decimals and the invariant format keep the text the same on every machine, for example 1.5,
// 0, -2.25 gives "1.50,0.00,-2.25".
std::string Position(Vector3 p) {
    return Invariant::Format("{0:0.00},{1:0.00},{2:0.00}", p.x, p.y, p.z);
}

// The object carrying a role's component, or empty.
Ref<GameObject> ObjectOf(const Ref<Component>& component) {
    return component ? component->gameObject() : Ref<GameObject>();
}

// The vehicle ID is preferred; a truck with an empty ID is shown by its object's name, and no
// truck at all gives "none".
std::string NameOf(const Ref<TruckRole>& truck) {
    const Ref<GameObject> object = ObjectOf(RefCast<Component>(truck));
    if (!object) return "none";
    const std::string id = truck->VehicleID();
    return id.empty() ? object->name() : id;
}

// Empty both without a player manager and with a manager that holds no profile, so callers need
// one test only.
Ref<Player> CurrentProfile() {
    const Ref<PlayerManager> players = PlayerManager::Instance();
    return players ? players->player : Ref<Player>();
}

// The two named colours keep the summary rows readable; another colour is written as its four
// components, for example "1,0,0,1" for opaque red.
std::string Colour(const Color& c) {
    if (c == Color(1.0f, 1.0f, 1.0f, 1.0f)) return "white";
    if (c == Color(0.5f, 0.5f, 0.5f, 1.0f)) return "grey";
    return Invariant::Format("{0},{1},{2},{3}", c.r, c.g, c.b, c.a);
}

}  // namespace

// The names here must match those in Run: a step missing here yields -1 although Run could
// dispatch it, and one missing there ends in the unknown-step message.
int RunSteps::Arguments(std::string_view name) {
    if (name == "run" || name == "confirm" || name == "summary" || name == "continue") return 0;
    if (name == "goto" || name == "health") return 1;
    if (name == "run-set") return 2;
    return -1;
}

// The result is false in every case, so a step can print its reason and stop with a single return
// statement.
bool RunSteps::Fail(const std::string& why) {
    std::fprintf(out, "%s\n", why.c_str());
    std::fflush(out);
    return false;
}

// Does not flush, because the printing steps write many lines in a row and flush once after the
// last.
void RunSteps::Line(const std::string& name, const std::string& value) {
    std::fprintf(out, "%s=%s\n", name.c_str(), value.c_str());
}

// Only run-set uses both argument and value; the steps without arguments ignore whatever is
// passed.
bool RunSteps::Run(const std::string& name, const std::string& argument, const std::string& value) {
    if (name == "run") return PrintRun();
    if (name == "goto") return GoTo(argument);
    if (name == "confirm") return Confirm();
    if (name == "run-set") return SetRunField(argument, value);
    if (name == "health") return SetHealth(argument);
    if (name == "summary") return PrintSummary();
    if (name == "continue") return Continue();
    return Fail("unknown run step: " + name);
}

// Only a missing game manager makes this fail. Other absent objects print "none" or a similar
// word, so the same keys appear in the same order, except for the profile block, which is left out
// without a profile.
bool RunSteps::PrintRun() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager) return Fail("\"run\": there is no game manager in this scene");
    const Ref<TruckRole> truck = manager->currentPlayer;
    const Ref<GameObject> truckObject = ObjectOf(RefCast<Component>(truck));
    Line("truck", NameOf(truck));
    Line("truck.position", truckObject ? Position(truckObject->transform()->position()) : "none");
    Line("truck.health", truck ? Invariant::ToString(truck->Health()) : "none");
    Line("preview", NameOf(manager->previewingVehicleOnBase));
    const Ref<PlayerVehicleSpawner> spawner = PlayerVehicleSpawner::Instance();
    Line("spawner.baseSectorLoaded", spawner ? Flag(spawner->baseSectorLoaded) : "none");
    const Ref<BaseManager> base = BaseManager::Instance();
    Line("base", base ? (base->playerInBase ? "in" : "out") : "none");
    // The loop has no break, so if several windows of the base menu are active, the last one in
    // its list gives the name. The value stays "none" when the menu itself is not active.
    std::string tab = "none";
    if (const Ref<UIWindowManager> windows = UIWindowManager::Instance())
        if (const Ref<BaseMenuWindow> menu = RefCast<BaseMenuWindow>(windows->BaseWindow());
            menu && menu->IsWindowActive())
            for (const Ref<UIWindow>& window : menu->windows)
                if (window && window->IsWindowActive()) tab = window->windowName;
    Line("base.tab", tab);
    const Ref<TransitionController> cover = TransitionController::Instance();
    Line("cover", cover && cover->fadeGroup ? Invariant::ToString(cover->fadeGroup->alpha) : "none");
    const Ref<Button> start = PlayerVehicleSpawner::CurrentStartButton();
    // The label is read from the button's first child alone; a button without children, or whose
    // first child has no Text, leaves "none".
    std::string label = "none";
    if (start && start->transform()->childCount() > 0)
        if (const Ref<Text> text = start->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
            label = text->text();
    Line("start.label", label);
    Line("start.interactable", start ? Flag(start->interactable()) : "none");
    const Ref<GameCreator> creator = PlayerVehicleSpawner::CurrentGameCreator();
    Line("lock", creator ? Flag(creator->_roomConfigLocked) : "none");
    if (const Ref<Player> player = CurrentProfile()) {
        Line("jobReward", Invariant::ToString(player->jobReward));
        Line("roadsideReward", Invariant::ToString(player->roadsideReward));
        Line("roadsidePenalty", Invariant::ToString(player->roadsidePenalty));
        Line("damagePenalty", Invariant::ToString(player->damagePenalty));
        Line("hasRefugee", Flag(player->hasRefugee));
        Line("money", Invariant::ToString(player->Money));
    }
    // Four outcomes: "no traffic" without a traffic role, "none" when nobody manages it, "truck"
    // when the marker is the current truck's own, and "other" for the remaining markers. The
    // marker is tested before the comparison so that an empty marker cannot match a truck that has
    // none in traffic.
    std::string managing = "none";
    if (const Ref<TrafficRole> traffic = FindInstance<TrafficRole>()) {
        const Ref<TrafficPlayerRole> marker = traffic->managingPlayer();
        managing = "other";
        if (!marker) managing = "none";
        if (truck && marker && truck->PlayerInTraffic() == marker) managing = "truck";
    } else {
        managing = "no traffic";
    }
    Line("traffic.managingPlayer", managing);
    // Prints only the calls added since the last run step. With 3 seen and 5 in the log, entries 3
    // and 4 are joined by ";" and the count becomes 5. A log shorter than the count, as after the
    // rewards step of ServicesSteps clears it, is read from its start.
    const std::vector<std::string>& calls = ServicesManager::AdvertCalls();
    if (advertCallsSeen > calls.size()) advertCallsSeen = 0;  // the log was cleared
    std::string since;
    for (std::size_t i = advertCallsSeen; i < calls.size(); ++i)
        since += (since.empty() ? "" : ";") + calls[i];
    advertCallsSeen = calls.size();
    Line("adverts", since);
    std::fflush(out);
    return true;
}

// Works in two parts: the base menu is told to go to the target, then frames are run until the
// current truck rests at that target's spawn point.
bool RunSteps::GoTo(const std::string& target) {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    const Ref<BaseMenuWindow> menu =
        windows ? RefCast<BaseMenuWindow>(windows->BaseWindow()) : Ref<BaseMenuWindow>();
    if (!menu) return Fail("\"goto\": there is no base menu in this scene");
    const Ref<BaseManager> base = BaseManager::Instance();
    if (!base) return Fail("\"goto\": there is no base");
    menu->GoToTarget(target);  // the tab's own action
    const BaseManager::BaseTargetWrapper* spot = base->FindTarget(target);
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<TruckRole> truck = manager ? manager->currentPlayer : Ref<TruckRole>();
    const Ref<GameObject> truckObject = ObjectOf(RefCast<Component>(truck));
    // A target without a spawn point, or a scene without a truck, has nothing to wait for. One
    // frame still runs after the tab's action, and the step counts as done.
    if (!spot || !spot->vehicleSpawnPoint || !truckObject) {
        tick();
        std::fprintf(out, "goto %s: no move\n", target.c_str());
        std::fflush(out);
        return true;
    }
    // The goal is worked out once, before any frame runs, so the loop does not touch the spot
    // again. With a spawn point at 10,0,5 and an offset of 0,0.5,0 the truck is expected at
    // 10,0.5,5.
    const Vector3 goal = spot->vehicleSpawnPoint->position() + truck->SpawnPointOffset();
    int settled = 0, frames = 0;
    // A truck first on its spot in frame 40 and staying there ends the loop at frame 44, and 44 is
    // the number printed. The last frame at which it can arrive and still pass is 596, since
    // frames 596 to 600 make the five needed.
    while (settled < SettledFrames && frames < MaxMoveFrames) {
        tick();
        ++frames;
        // An empty truckObject counts as off the spot, so the step then runs to its frame limit
        // and fails.
        const bool onSpot =
            truckObject && Vector3::Distance(truckObject->transform()->position(), goal) <= OnSpotMetres;
        settled = onSpot ? settled + 1 : 0;
    }
    if (settled < SettledFrames) return Fail("goto " + target + ": the truck did not reach the spot");
    std::fprintf(out, "goto %s: moved in %d frames\n", target.c_str(), frames);
    std::fflush(out);
    return true;
}

bool RunSteps::Confirm() {
    const Ref<PlayerVehicleSpawner> spawner = PlayerVehicleSpawner::Instance();
    if (!spawner) return Fail("\"confirm\": there is no truck spawner in this scene");
    // The job tab's start button when it can be pressed (the job start: the confirmation and the
    // way out of the depot); else the confirmation alone, as the room's start does.
    const Ref<Button> start = PlayerVehicleSpawner::CurrentStartButton();
    const Ref<RectTransform> area = start ? start->GetComponent<RectTransform>() : Ref<RectTransform>();
    // The button must be present, visible through its parents and interactable; failing one of
    // these, the click would do nothing and the spawner is called instead. The printed line tells
    // which way was taken.
    if (start && area && start->gameObject()->activeInHierarchy() && start->IsInteractable()) {
        // Press and release each get a frame of their own, so the UI sees the pointer down before
        // it sees it lifted.
        finger.Press(PointerSimulator::CentreOf(*area));
        tick();
        finger.Release();
        tick();
        std::fprintf(out, "confirmed by the start button\n");
    } else {
        spawner->ConfirmVehicle();
        tick();
        std::fprintf(out, "confirmed\n");
    }
    std::fflush(out);
    return true;
}

// Changes the profile at once and prints nothing on success; the run step shows the new values. Of
// the profile fields printed there, damagePenalty and money cannot be set here.
bool RunSteps::SetRunField(const std::string& field, const std::string& value) {
    const Ref<Player> player = CurrentProfile();
    if (!player) return Fail("\"run-set\": there is no profile in this scene");
    // The bounds fit in an int, which makes the cast below lossless. The number is checked before
    // the field name, so a step with both wrong reports the number.
    const auto number = NumberOption::Whole("run-set", value, -2147483647LL, 2147483647LL);
    if (!number) return Fail("\"run-set\": not a whole number: " + value);
    const int amount = static_cast<int>(number.Value());
    if (field == "job") {
        player->jobReward = amount;
    } else if (field == "roadside") {
        player->roadsideReward = amount;
    } else if (field == "penalty") {
        player->roadsidePenalty = amount;
    } else if (field == "refugee") {
        player->hasRefugee = amount != 0;  // picked up (non-zero) or gone
    } else {
        return Fail("\"run-set\": no field " + field + " (job, roadside, penalty, refugee)");
    }
    return true;
}

// The parsed number goes to the truck's SetHealth with no bounds applied here, and success prints
// nothing.
bool RunSteps::SetHealth(const std::string& value) {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager || !manager->currentPlayer) return Fail("\"health\": there is no truck");
    const std::optional<float> health = Invariant::ParseFloat(value);
    if (!health) return Fail("\"health\": not a number: " + value);
    manager->currentPlayer->SetHealth(*health);
    return true;
}

// Reads the window's fields without asking whether it is open, so the rows can also be printed
// while it is hidden.
bool RunSteps::PrintSummary() {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    const Ref<GarageSummaryWindow> summary =
        windows ? windows->GetWindow<GarageSummaryWindow>() : Ref<GarageSummaryWindow>();
    if (!summary) return Fail("\"summary\": there is no summary window in this scene");
    const std::pair<const char*, Ref<StatHolder>> rows[] = {
        {"job", summary->_jobRewardContainer},
        {"roadsideReward", summary->_roadsideRewardContainer},
        {"roadsidePenalty", summary->_roadsidePenaltyContainer},
        {"damage", summary->_damagePenaltyContainer},
        {"total", summary->_totalChangeContainer},
    };
    // Each row becomes header, value and colour separated by "|", for example "job=Job|50|white",
    // with "|struck" added when its line object is active. A row lacking its container, header or
    // value prints "none" and the loop goes on.
    for (const auto& [key, row] : rows) {
        if (!row || !row->header || !row->value) {
            Line(key, "none");
            continue;
        }
        const bool struck = row->line && row->line->gameObject()->activeSelf();
        Line(key, row->header->text() + "|" + row->value->text() + "|" + Colour(row->value->color) +
                      (struck ? "|struck" : ""));
    }
    Line("totalChange", Invariant::ToString(summary->_totalChange));
    Line("name", summary->_vehicleNameText ? summary->_vehicleNameText->text() : "none");
    // "none" means there is no repair slot, while an empty value means a slot without target
    // cards. Two cards a and b print as "a,b".
    std::string slot = "none";
    if (summary->repairSlot) {
        slot.clear();
        for (const std::string& id : summary->repairSlot->TargetCardIDs())
            slot += (slot.empty() ? "" : ",") + id;
    }
    Line("slot", slot);
    Line("stamp.alpha", summary->_stamp ? Invariant::ToString(summary->_stamp->color.a) : "none");
    Line("continue.alpha", summary->_continueButtonCanvasGroup
                               ? Invariant::ToString(summary->_continueButtonCanvasGroup->alpha)
                               : "none");
    std::fflush(out);
    return true;
}

// Clicks the button as a player would and reports what came of it. The step returns true even when
// the summary is still shown, so the printed line has to be read to know whether it completed.
bool RunSteps::Continue() {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    const Ref<GarageSummaryWindow> summary =
        windows ? windows->GetWindow<GarageSummaryWindow>() : Ref<GarageSummaryWindow>();
    if (!summary || !summary->_continueButtonCanvasGroup)
        return Fail("\"continue\": there is no summary window with a continue button");
    // The button and its area are taken from the object that carries the canvas group, so all
    // three must sit on the same object.
    const Ref<Button> button = summary->_continueButtonCanvasGroup->GetComponent<Button>();
    const Ref<RectTransform> area = summary->_continueButtonCanvasGroup->GetComponent<RectTransform>();
    if (!button || !area || !button->gameObject()->activeInHierarchy())
        return Fail("\"continue\": the continue button is not shown");
    finger.Press(PointerSimulator::CentreOf(*area));
    tick();
    finger.Release();
    tick();
    std::fprintf(out, "continue: summary %s\n", summary->summaryShown() ? "still shown" : "completed");
    std::fflush(out);
    return true;
}
