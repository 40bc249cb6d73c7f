/*
 * Loads the game's own Start scene and checks the daily calendar and the spin wheel with their
 * authored content. One test clicks through a daily claim, a free spin and an advert spin, and
 * confirms each payment by its trace: a change in the player's money, or a card refusal in the
 * log. The others measure what was built, comparing slice, icon and name positions with the reward
 * ranges and the text colour with its card. A payment check needs the money read, and the
 * collected refusals cleared, before the reward is paid.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "RewardFixture.h"
#include "app/truckgame/GameTypes.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "engine/ui/Text.h"
#include "garage/DailyRewardSystem.h"
#include "garage/SpinWheelSystem.h"

using Orvex::DailyRewardSystem;
using Orvex::SpinWheelSystem;

namespace {

// The menu scene as the game loads it: the calendar and the wheel with their real content, their
// events bound to the reward layer.
class StartSceneRewardsTest : public RewardTest {
protected:
    void SetUp() override {
        RewardTest::SetUp();
        RegisterGameTypes();
        // Collects card refusals, which serve as proof that a card id got as far as the lookup.
        // The returned handle is kept because the callback points at this fixture and has to be
        // removed before the fixture goes away.
        lines = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error && text.find("no such card") != std::string::npos)
                demo.push_back(text);
        });
    }
    void TearDown() override {
        // Removed before the base class tears down, so errors logged during that step no longer
        // reach demo.
        Debug::RemoveListener(lines);
        RewardTest::TearDown();
    }
    void LoadStart() {
        // The first-run orientation question would cover the menu's buttons.
        PlayerPrefs::SetInt("OrientationShown", 1);
        SceneManager::LoadScene("Start");
        Frame();
        Frame();
        Settle();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), "Start");
        // The menu's event system comes with the window framework's objects; the pointer needs one.
        if (!EventSystem::current()) GameObject::Create("Test EventSystem")->AddComponent<EventSystem>();
    }
    // The reward layer paid `id`: money reaches the profile; a card id reaches the card lookup (the
    // menu has no card catalogue, so it is refused there).
    bool Paid(const std::string& id, int moneyBefore) const {
        // The two money rewards are recognised by exact amounts, so moneyBefore must be read after
        // any earlier payment and before this one.
        const int money = Orvex::PlayerManager::Instance()->player->Money;
        if (id == "money") return money == moneyBefore + 2500;
        if (id == "more_money") return money == moneyBefore + 5000;
        // The colon after the id keeps it from matching a longer id that begins the same way. The
        // one special case is double_job_reward_2, which is looked up as double_job_reward. Old
        // lines would count as well, so demo is cleared before each wheel spin.
        for (const auto& line : demo)
            if (line.find(id == "double_job_reward_2" ? "double_job_reward:" : id + ":") != std::string::npos)
                return true;
        return false;
    }
    int Money() const { return Orvex::PlayerManager::Instance()->player->Money; }
    // Keeps only errors that concern this feature, since the full menu scene may log others. The
    // search is case-sensitive, so a lower-case id such as double_job_reward does not match
    // "Reward".
    std::vector<std::string> OurErrors() const {
        std::vector<std::string> found;
        for (const auto& line : log.errors)
            if (line.find("Reward") != std::string::npos || line.find("Spin") != std::string::npos ||
                line.find("Notification") != std::string::npos)
                found.push_back(line);
        return found;
    }

    int lines = 0;
    std::vector<std::string> demo;
};

TEST_F(StartSceneRewardsTest, TheCalendarAndTheWheelWorkThroughTheRealButtons) {
    Settings::SetOverride("rewards.randomSeed", "42");
    SetUtc(DateTime(2031, 3, 10, 9, 0, 0));
    LoadStart();
    // The streamed part runs only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(OurErrors().empty()) << OurErrors().front();

    const Ref<DailyRewardSystem> calendar = DailyRewardSystem::Instance();
    ASSERT_TRUE(calendar);
    ASSERT_EQ(calendar->dailyRewards.size(), 7u) << "six shuffled days and one from the last-day pool";
    const std::string last = calendar->dailyRewards.back().id;
    EXPECT_TRUE(last == "more_money" || last == "unlimited_energy") << last;
    for (const auto& button : calendar->dailyRewardButtons)
        EXPECT_TRUE(button.iconImage->sprite) << "pictures load";

    // The order of the first days is shuffled, so the expected payment is taken from the calendar
    // and not written into the test.
    const std::string day1 = calendar->dailyRewards[0].id;
    int before = Money();
    Click("Rewards UI/Menu Buttons/Daily Reward Button");
    ASSERT_TRUE(Active("Rewards UI/Daily Reward Panel"));
    Click("Rewards UI/Daily Reward Panel/Day 1");
    EXPECT_TRUE(Paid(day1, before)) << day1;
    EXPECT_TRUE(Active("Rewards UI/Daily Reward Received"));
    Run(0.3f, 1.0f / 60.0f);  // faded in
    Click("Rewards UI/Daily Reward Received/OK");
    EXPECT_FALSE(Active("Rewards UI/Daily Reward Received"));
    Click("Rewards UI/Daily Reward Panel/Close");
    EXPECT_FALSE(Active("Rewards UI/Daily Reward Panel"));
    EXPECT_TRUE(Scheduled(1));

    const Ref<SpinWheelSystem> wheel = SpinWheelSystem::Instance();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->spinWheelAngleRange.back(), 360);
    Click("Rewards UI/Menu Buttons/Spin Wheel Button");
    ASSERT_TRUE(Active("Rewards UI/Spin Wheel Panel"));
    demo.clear();
    before = Money();
    Click("Rewards UI/Spin Wheel Panel/Spin");
    ASSERT_TRUE(wheel->isSpinning);
    Run(7.0f, 1.0f / 30.0f);
    EXPECT_FALSE(wheel->isSpinning);
    // rewardValue is the index of the reward just awarded; it has to be read before the advert
    // spin replaces it.
    const std::string won = wheel->spinWheelRewards[std::size_t(wheel->rewardValue)].id;
    EXPECT_TRUE(Paid(won, before)) << won;
    Click("Rewards UI/Spin Wheel Won/OK");
    ASSERT_TRUE(Active("Rewards UI/Spin Wheel Panel/Advert"));
    demo.clear();
    Click("Rewards UI/Spin Wheel Panel/Advert");
    Run(0.1f, 1.0f / 60.0f);
    EXPECT_TRUE(wheel->isSpinning);
    // Read while the wheel is turning, after the free spin has paid and before the advert spin
    // does, so the difference belongs to the second award alone.
    before = Money();
    Run(7.0f, 1.0f / 30.0f);
    const std::string extra = wheel->spinWheelRewards[std::size_t(wheel->rewardValue)].id;
    EXPECT_TRUE(Paid(extra, before)) << extra;
    EXPECT_TRUE(PlayerPrefs::HasKey(SpinWheelSystem::WatchedAdKey));
    EXPECT_TRUE(OurErrors().empty()) << OurErrors().front();
}

// Degrees clockwise from straight up (the pointer's direction) of a direction on the canvas.
float ClockwiseFromUp(Vector3 direction) {
    // Passing x before y measures from the upward axis towards the right: (0, 1) gives 0 and (1,
    // 0) gives 90. Left, (-1, 0), comes out as -90 and is moved to 270, matching the 0 to 360
    // scale of the wheel's ranges.
    const float degrees = std::atan2(direction.x, direction.y) * 180.0f / std::numbers::pi_v<float>;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

// Contrast ratio of two opaque colours by their relative luminance (1 same, 21 black on white).
float Contrast(Color a, Color b) {
    // Undoes the sRGB curve, because luminance has to be summed from linear light: a channel of
    // 0.5 becomes about 0.214. Alpha is not used.
    const auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const auto luminance = [&](Color c) {
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    // Taking the larger value on top makes the order of the arguments irrelevant, and the 0.05
    // keeps the division valid for black. White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Every slice, icon and name of the built wheel lies inside its reward's range as the pointer
// reads it, so the slice under the pointer after a stop is the reward awarded.
TEST_F(StartSceneRewardsTest, TheWheelsSlicesIconsAndNamesSitInTheirRewardsRange) {
    LoadStart();
    const Ref<SpinWheelSystem> wheel = SpinWheelSystem::Instance();
    ASSERT_TRUE(wheel);
    Click("Rewards UI/Menu Buttons/Spin Wheel Button");
    const Ref<RectTransform> wheelRect = wheel->spinWheel->GetComponent<RectTransform>();
    const Vector3 centre = wheelRect->position();
    const auto corners = wheelRect->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their x difference is the full width of the wheel
    // while it stands unrotated.
    const float radius = (corners[2].x - corners[0].x) * 0.5f;
    // Uses the same half-open rule as the award: an angle on a boundary belongs to the reward that
    // starts there.
    const auto inRange = [&](std::size_t i, float angle) {
        return angle >= float(wheel->spinWheelAngleRange[i]) &&
               angle < float(wheel->spinWheelAngleRange[i + 1]);
    };
    int slices = 0;
    for (std::size_t i = 0; i < wheel->spinWheelRewards.size(); ++i) {
        const auto& reward = wheel->spinWheelRewards[i];
        SCOPED_TRACE(reward.name);
        for (const Ref<Image>& effect : reward.effectPieces) {
            // Only the effect images are listed per reward; each is a child of its slice, so the
            // slice is found through the parent.
            const Ref<Transform> slice = effect->transform()->parent();
            const Ref<Image> image = slice->GetComponent<Image>();
            ASSERT_EQ(image->type, Image::Type::Filled);
            ASSERT_EQ(image->fillMethod, Image::FillMethod::Radial90);
            ASSERT_EQ(image->fillOrigin, 3) << "a fan about the bottom-right corner, starting along -x";
            ASSERT_TRUE(image->fillClockwise);
            EXPECT_LT((slice->position() - centre).Magnitude(), 1e-3f) << "the fan's corner at the centre";
            // The fan's middle: -x turned clockwise by half its sweep.
            const float half = image->fillAmount() * 45.0f * std::numbers::pi_v<float> / 180.0f;
            // A Radial90 image at full fill sweeps 90 degrees, so half its sweep is fillAmount *
            // 45. For a 10-degree slice that is 5 degrees, and the direction points left and
            // slightly up. A slice turned by -90 carries it to 5 degrees clockwise from up, inside
            // a first range that starts at 0.
            const Vector3 middle = slice->TransformDirection({-std::cos(half), std::sin(half), 0.0f});
            EXPECT_TRUE(inRange(i, ClockwiseFromUp(middle))) << ClockwiseFromUp(middle);
            ++slices;
        }
        const Ref<Text> name = wheel->spinWheelRewardNames[i];
        ASSERT_TRUE(name);
        const Ref<Transform> label = name->transform()->parent();
        const Ref<Image> icon = label->gameObject()->GetComponentInChildren<Image>(true);
        ASSERT_TRUE(icon && icon->sprite);
        // Both centres are tested because either could drift into a neighbouring range or past the
        // rim if the label were turned or placed wrongly.
        for (const Vector3 point : {icon->transform()->position(), name->transform()->position()}) {
            EXPECT_TRUE(inRange(i, ClockwiseFromUp(point - centre))) << ClockwiseFromUp(point - centre);
            EXPECT_LT((point - centre).Magnitude(), radius) << "inside the wheel";
        }
    }
    EXPECT_EQ(slices, 36) << "the authored angles are whole slices";
}

TEST_F(StartSceneRewardsTest, TodaysRewardNameReadsOnItsCard) {
    SetUtc(DateTime(2031, 3, 10, 9, 0, 0));
    LoadStart();
    const Ref<DailyRewardSystem> calendar = DailyRewardSystem::Instance();
    ASSERT_TRUE(calendar);
    Click("Rewards UI/Menu Buttons/Daily Reward Button");
    // Nothing has been claimed yet, so the first card is today's.
    const auto& today = calendar->dailyRewardButtons[0];
    const Color card = today.button->GetComponent<Image>()->color;
    // 4.5 is the minimum contrast that WCAG level AA asks for normal-sized text.
    EXPECT_GE(Contrast(today.nameText->color, card), 4.5f);
}

}  // namespace
