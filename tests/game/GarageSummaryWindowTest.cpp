/*
 * Tests the window that sums up a run: the texts, colours and cards of its rows, the timing of its
 * reveal, a change of layout halfway, and what happens when the player continues. The fixture
 * builds a small scene by hand, with one truck record, a player, a manager and two layouts, of
 * which landscape is current at first. Tests put amounts on the player, open the window and step
 * the clock themselves, then read the widgets. Completing the summary clears the amounts and
 * closes the window, so several summaries can follow one another in a test.
 */
#include "game/GarageSummaryWindow.h"

#include "game/BaseManager.h"
#include "game/GameManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/ServicesManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/SummaryFixture.h"

namespace Orvex {
namespace {

class GarageSummaryWindowTest : public StoreTest {
protected:
    // The catalogue and player are set up before the manager, and the UI manager and both layouts
    // before the window, which is given references to both.
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // these tests read the log
        Debug::SetEnabled(true);
        auto catalogueObject = GameObject::Create("Catalogue");
        auto record = Truck("rt_legend", 5);
        record.displayName = "RT Legend";
        catalogueObject->AddComponent<VehicleDataManager>()->vehicleDatas = {record};
        catalogueObject->AddComponent<FixtureCardCatalogue>();
        auto playerObject = GameObject::Create("Player");
        player = playerObject->AddComponent<Player>();
        // Gives the refugee case its "+1000" although its own roadside amount is 0.
        player->refugeeReward = 1000;
        playerObject->AddComponent<PlayerManager>()->player = player;
        auto managerObject = GameObject::Create("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        managerObject->SetActive(true);
        truck = MakeRole<RunTruck>("Truck");
        manager->currentPlayer = truck;
        auto cameraObject = GameObject::Create("Camera");
        camera = cameraObject->AddComponent<RunCamera>();
        manager->cameraController = cameraObject->AddComponent<QuietProbe>();

        auto uiObject = SummaryLayout::Ui("UI", {});
        ui = uiObject->AddComponent<UIManager>();
        ui->currentOrientation = UIWindowOrientation::Landscape;
        portrait.emplace("Portrait", uiObject->transform());
        landscape.emplace("Landscape", uiObject->transform());
        auto windowObject = SummaryLayout::Ui("Summary", uiObject->transform());
        // Kept inactive while it is assembled, so that it wakes with its reference table filled,
        // its name set and its place in the window list taken.
        windowObject->SetActive(false);
        FileLayouts(*windowObject->AddComponent<CommonReferenceData>(), *portrait, *landscape);
        window = windowObject->AddComponent<GarageSummaryWindow>();
        window->windowName = "Garage Summary";
        ui->windows.push_back(window);
        windowObject->SetActive(true);  // created with the scene, then closed
        window->SetEnabled(false);
        ServicesManager::ClearAdvertCalls();
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
    }
    // Opens the window and animates a run with these amounts.
    void Show(int job, int roadside, int penalty, int damage, bool refugee = false) {
        // The amounts go in before the animation starts, because the rows are filled from the
        // player. The closing frame has zero length: it lets pending work run without moving the
        // clock, so times in the tests count from 0 s.
        player->jobReward = job;
        player->roadsideReward = roadside;
        player->roadsidePenalty = penalty;
        player->damagePenalty = damage;
        player->hasRefugee = refugee;
        window->SetEnabled(true);
        window->StartCompleteSummaryAnimation();
        Frame(0.0f);
    }
    static std::string Value(const Ref<StatHolder>& row) { return row->value->text(); }
    // Both texts must be grey; a row with just one of them dimmed does not count.
    static bool Grey(const Ref<StatHolder>& row) {
        return row->header->color == Color(0.5f, 0.5f, 0.5f, 1.0f) &&
               row->value->color == Color(0.5f, 0.5f, 0.5f, 1.0f);
    }
    static bool Struck(const Ref<StatHolder>& row) { return row->line->gameObject()->activeSelf(); }
    void Run(float seconds, float step = 0.05f) {
        // The small margin absorbs rounding in the sum: 0.3 s in steps of 0.05 s is meant to be
        // six frames, and a sum just under 0.3 would otherwise add a seventh. A length that is not
        // a multiple of the step is rounded up to a whole frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) Frame(step);
    }

    Ref<Player> player;
    Ref<GameManager> manager;
    Ref<RunTruck> truck;
    Ref<RunCamera> camera;
    Ref<UIManager> ui;
    // Optional because a layout needs the UI object's transform, which exists only once SetUp is
    // running.
    std::optional<SummaryLayout> portrait, landscape;
    Ref<GarageSummaryWindow> window;
};

TEST_F(GarageSummaryWindowTest, TheRowsShowTheRunsAmounts) {
    struct Case {
        int job, roadside, penalty, damage;
        bool refugee;
        const char *jobText, *roadsideText, *penaltyText, *damageText, *totalText;
        bool roadsideGrey, penaltyGrey, damageGrey;
        std::vector<std::string> cards;
        const char* why;
    };
    // The total is both rewards minus both penalties, as in 0 + 0 - 1000 - 500 = -1500. Zero rows
    // keep their sign, "+0" or "-0", but a zero total is a bare "0". A repair card goes with
    // damage and a remove_penalty card with a roadside penalty, in that order.
    const Case cases[] = {
        {1500,
         0,
         0,
         0,
         false,
         "+1500",
         "+0",
         "-0",
         "-0",
         "+1500",
         true,
         true,
         true,
         {},
         "a quiet run at full health"},
        {2000,
         0,
         0,
         250,
         false,
         "+2000",
         "+0",
         "-0",
         "-250",
         "+1750",
         true,
         true,
         false,
         {"repair"},
         "damage"},
        {0,
         0,
         1000,
         500,
         false,
         "+0",
         "+0",
         "-1000",
         "-500",
         "-1500",
         true,
         false,
         false,
         {"repair", "remove_penalty"},
         "penalties above the rewards"},
        {0,
         0,
         0,
         0,
         true,
         "+0",
         "+1000",
         "-0",
         "-0",
         "+1000",
         false,
         true,
         true,
         {},
         "a refugee carried to the end"},
        {0, 0, 0, 0, false, "+0", "+0", "-0", "-0", "0", true, true, true, {}, "nothing at all"},
        {12345,
         0,
         0,
         0,
         false,
         "+12345",
         "+0",
         "-0",
         "-0",
         "+12345",
         true,
         true,
         true,
         {},
         "no digit grouping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Show(c.job, c.roadside, c.penalty, c.damage, c.refugee);
        const SummaryLayout& l = *landscape;
        EXPECT_EQ(l.job->header->text(), "Job Reward");
        EXPECT_EQ(Value(l.job), c.jobText);
        EXPECT_EQ(Value(l.roadsideReward), c.roadsideText);
        EXPECT_EQ(Value(l.roadsidePenalty), c.penaltyText);
        EXPECT_EQ(Value(l.damage), c.damageText);
        EXPECT_EQ(Value(l.total), c.totalText);
        EXPECT_EQ(l.total->header->text(), "Total Change");
        // Holds in the cases where the job paid nothing as well: unlike the three rows below, this
        // one is not dimmed at zero.
        EXPECT_FALSE(Grey(l.job));
        EXPECT_EQ(Grey(l.roadsideReward), c.roadsideGrey);
        EXPECT_EQ(Grey(l.roadsidePenalty), c.penaltyGrey);
        EXPECT_EQ(Grey(l.damage), c.damageGrey);
        EXPECT_EQ(l.slot->ids, c.cards);
        EXPECT_EQ(l.name->text(), "RT Legend");
        EXPECT_TRUE(l.nameSeparator->activeSelf());
        EXPECT_EQ(Value(portrait->job), "") << "the other layout is left alone";
        // Ends this summary so that the next case starts from a closed, reset window.
        window->CompleteSummary();
    }
}

TEST_F(GarageSummaryWindowTest, ARepairCardStrikesTheDamageRowAndRaisesTheTotal) {
    Show(2000, 0, 0, 250);
    EXPECT_FALSE(Struck(landscape->damage));
    player->damagePenalty = 0;  // the card refunded it
    // The call does not refund anything in this test; it redraws from the player. With the damage
    // now 0 the total rises from 1750 to 2000.
    window->UseRepairCard();
    Frame();
    EXPECT_TRUE(Struck(landscape->damage));
    // This penalty is zero too, yet it is not struck: the line marks a row settled by a card, not
    // an empty one.
    EXPECT_FALSE(Struck(landscape->roadsidePenalty));
    EXPECT_EQ(Value(landscape->damage), "-0");
    EXPECT_TRUE(Grey(landscape->damage));
    EXPECT_EQ(Value(landscape->total), "+2000");
    EXPECT_TRUE(landscape->slot->ids.empty());
}

TEST_F(GarageSummaryWindowTest, TheSequencesRevealTheSummaryOnTheClock) {
    Show(2000, 0, 0, 250);
    const SummaryLayout& l = *landscape;
    // State at 0 s: the stamp is transparent and enlarged, and shrinks to normal size by the end
    // of its sequence.
    EXPECT_EQ(l.stamp->color.a, 0.0f);
    EXPECT_EQ(l.stamp->rectTransform()->localScale(), Vector3::one * 1.4f);
    EXPECT_EQ(camera->lockedOffsets, std::vector<Vector3>{Vector3::zero});
    // The times add up from one call to the next: 2.4, 2.7, 5.3 and 5.5 s. Changing one of them
    // shifts the checks that follow.
    Run(2.4f);
    EXPECT_EQ(l.stampShine->playCount(), 0);
    Run(0.3f);  // 2.7 s: the colour tween has ended
    EXPECT_EQ(l.stampShine->playCount(), 1);
    EXPECT_EQ(l.stamp->color, Color::white);
    Run(2.6f);  // 5.3 s: the stamp sequence has ended
    EXPECT_FLOAT_EQ(l.stamp->rectTransform()->anchoredPosition().x, 100.0f - 400.0f - 100.0f);
    EXPECT_NEAR(l.background->color.a, 0.7f, 0.01f);
    EXPECT_EQ(l.stamp->rectTransform()->localScale(), Vector3::one);
    Run(0.2f);  // 5.5 s: the job row fades in, its shine plays
    EXPECT_GT(l.job->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(RefCast<ShineEffect>(l.job->shinyEffect)->playCount(), 1);
    // The rows appear one after another, so the total is still hidden while the job row fades in.
    EXPECT_EQ(l.total->canvasGroup->alpha, 0.0f);
    const float frame = 1.0f / 60.0f;
    // A finer step brackets the end closely: 3.68 s takes 221 frames, or about 3.683 s, which
    // lands at 9.183 s, and three more frames reach 9.233 s.
    Run(3.68f, frame);  // 9.18 s
    EXPECT_LT(l.continueButton->alpha, 1.0f);
    Run(3 * frame, frame);  // 9.23 s: full at 9.2 s, give or take a frame
    EXPECT_EQ(l.leftArea->alpha, 1.0f);
    EXPECT_EQ(l.continueButton->alpha, 1.0f);
    EXPECT_EQ(l.total->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(l.separator->rectTransform()->localScale().x, 1.0f);
}

TEST_F(GarageSummaryWindowTest, TurningTheScreenMidAnimationShowsTheEndStateOnTheNewLayout) {
    Show(2000, 0, 0, 250);
    // 3 s falls inside the stamp sequence, which ends at about 5.3 s, so most of the reveal is
    // still to come.
    Run(3.0f);
    // The orientation is changed first and the window told afterwards, so that it picks the new
    // layout when it is called.
    ui->currentOrientation = UIWindowOrientation::Portrait;
    window->OrientationChanged();
    const SummaryLayout& p = *portrait;
    EXPECT_EQ(p.continueButton->alpha, 1.0f);
    EXPECT_EQ(p.leftArea->alpha, 1.0f);
    for (const auto& row : {p.job, p.roadsideReward, p.roadsidePenalty, p.damage, p.total})
        EXPECT_EQ(row->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(Value(p.total), "+1750");
    EXPECT_EQ(p.slot->ids, std::vector<std::string>{"repair"});
    EXPECT_EQ(p.stamp->color, Color::white);
    const float landscapeContinue = landscape->continueButton->alpha;
    // Brings the clock to 11 s, past the 9.2 s end. Had the landscape sequences kept running, the
    // button's alpha would have changed by then.
    Run(8.0f);
    EXPECT_EQ(landscape->continueButton->alpha, landscapeContinue) << "the old layout's sequences stopped";
    EXPECT_EQ(p.continueButton->alpha, 1.0f);

    window->CompleteSummary();
    Show(1000, 0, 0, 0);
    EXPECT_EQ(p.continueButton->alpha, 0.0f) << "the next summary animates the new layout";
    Run(9.5f);
    EXPECT_EQ(p.continueButton->alpha, 1.0f);
}

TEST_F(GarageSummaryWindowTest, ContinuingResetsClearsTheRunMovesToTheDealerThenClosesAndCallsTheAdvert) {
    auto base = MakeRole<BaseManager>("Base");
    // Continuing sends the truck to the target with this name, so the base needs one.
    base->baseTargets.push_back({"Dealer", GameObject::Create("Dealer")->transform(), false, {}, {}});
    // All four amounts and the refugee flag are set, so each one that fails to be cleared would
    // show.
    Show(2000, 100, 300, 250, true);
    Run(10.0f);
    // Each flag starts at the opposite of its expected value, so the test also fails if the truck
    // is never moved.
    bool clearedBeforeMove = false, openDuringMove = false, advertBeforeMove = true;
    // Runs in the middle of CompleteSummary, at the moment of the move, and captures what has and
    // has not happened by then.
    truck->onReposition = [&] {
        clearedBeforeMove = player->jobReward == 0 && player->roadsideReward == 0 &&
                            player->roadsidePenalty == 0 && player->damagePenalty == 0 && !player->hasRefugee;
        openDuringMove = window->IsWindowActive();
        advertBeforeMove = !ServicesManager::AdvertCalls().empty();
    };
    ServicesManager::ClearAdvertCalls();
    window->CompleteSummary();
    EXPECT_TRUE(clearedBeforeMove);
    EXPECT_TRUE(openDuringMove);
    EXPECT_FALSE(advertBeforeMove);
    EXPECT_FALSE(window->IsWindowActive());
    // Compares the whole record, so a second advert call would fail as well.
    EXPECT_EQ(ServicesManager::AdvertCalls(), std::vector<std::string>{"DisplayInterstitial(50, -1)"});
    // The widgets are back at their hidden starting state, with the separator at zero width, ready
    // for the next reveal.
    EXPECT_EQ(landscape->continueButton->alpha, 0.0f);
    EXPECT_EQ(landscape->name->text(), "");
    EXPECT_EQ(landscape->separator->rectTransform()->localScale(), Vector3(0.0f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace Orvex
