#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "tests/truck/DrivingFixture.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/WheelInfo.h"

namespace Orvex {
namespace {

// The test truck's two axles as groups (front, rear) and, when asked, a liftable tag axle behind
// them, modelled at its lifted height.
class WheelInfoTest : public DrivingTest {
protected:
    static constexpr float FrontSpring = 500000.0f, RearSpring = 900000.0f, TagSpring = 400000.0f;
    static constexpr float TagLiftedY = 0.7f;

    Ref<WheelInfo> info;
    Ref<Button> liftButton;
    Ref<AudioSource> liftSound;
    std::vector<Ref<VehiclePhysics::VehicleWheel>> tag;

    void BuildWheels(bool withTag, bool withButton = true, float damper = 0.5f) {
        Prefs::SetTruckDamper(damper);
        Build();
        if (withButton) {
            Ref<GameObject> ui = GameObject::Create("UI");
            Ref<GameObject> parent = ui;
            for (const char* name : {"Controller", "Right", "Other"})
                parent = GameObject::Create(name, parent->transform());
            liftButton = GameObject::Create("LiftAxle", parent->transform())->AddComponent<Button>();
        }
        Ref<GameObject> sound = GameObject::Create("Sound", truck->transform());
        controller->vehicleAudio = sound->AddComponent<VehicleAudio>();
        Ref<GameObject> extras = GameObject::Create("Extras", sound->transform());
        liftSound = GameObject::Create("LiftAxle", extras->transform())->AddComponent<AudioSource>();
        liftSound->clip = AudioClip::Create("Lift", 1.0f);
        liftSound->playOnAwake = false;
        liftSound->SetEnabled(false);

        truck->SetActive(false);
        info = truck->AddComponent<WheelInfo>();
        info->springCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        info->springMultiplierCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        WheelInfo::SpringSetting front, rear;
        front.spring = FrontSpring;
        front.trailerSpring = FrontSpring;
        front.springRateMultiplier = 1.0f;
        front.springRateTrailerMultiplier = 0.5f;
        rear.isRear = true;
        rear.spring = RearSpring;
        rear.trailerSpring = RearSpring * 1.5f;
        rear.springRateMultiplier = 1.0f;
        rear.springRateTrailerMultiplier = 1.0f;
        front.wheels = {wheels[0], wheels[1]};
        rear.wheels = {wheels[2], wheels[3]};
        info->springs = {front, rear};
        if (withTag) {
            WheelInfo::SpringSetting lift;
            lift.liftable = true;
            lift.isRear = true;
            lift.spring = TagSpring;
            lift.liftedSpring = 1000.0f;
            lift.trailerSpring = TagSpring;
            lift.liftedTrailerSpring = 1000.0f;
            for (float x : {-1.0f, 1.0f}) {
                Ref<GameObject> wheel = GameObject::Create("Tag", truck->transform());
                wheel->transform()->SetLocalPosition({x, TagLiftedY, -3.3f});
                tag.push_back(wheel->AddComponent<VehiclePhysics::VehicleWheel>());
                (void)tag.back()->SetSuspensionAnchor(0.8f);
            }
            lift.wheels = tag;
            info->springs.push_back(lift);
        }
        truck->SetActive(true);
    }
    void Settle() {
        for (int i = 0; i < 6000 && info->setSprings; ++i) Frames(1);
        ASSERT_FALSE(info->setSprings);
    }
    float Spring(int wheel) const { return wheels[std::size_t(wheel)]->springRate(); }
    float Damper(int wheel) const { return wheels[std::size_t(wheel)]->damperRate(); }
};

// Start applies the rates at once: base rate less the damper setting's reduction, dampers from the
// rate by axle and setting; the travel follows the setting too.
TEST_F(WheelInfoTest, SpringAndDamperMatrix) {
    struct Case {
        float damper;
        float distance, frontSpring, rearSpring, frontDamper, rearDamper;
    } cases[] = {
        // w = 1 - damper; front damper = rate / 14 x (0.6 + 0.6 x damper), rear rate / 10.
        {1.0f, 0.15f, FrontSpring, RearSpring, FrontSpring / 14.0f * 1.2f, RearSpring / 10.0f * 1.2f},
        {0.0f, 0.25f, FrontSpring - 100000.0f, RearSpring - 100000.0f,
         (FrontSpring - 100000.0f) / 14.0f * 0.6f, (RearSpring - 100000.0f) / 10.0f * 0.6f},
        {0.5f, 0.2f, FrontSpring - 50000.0f, RearSpring - 50000.0f, (FrontSpring - 50000.0f) / 14.0f * 0.9f,
         (RearSpring - 50000.0f) / 10.0f * 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damper);
        Engine::Reset();
        Prefs::ClearCacheForTests();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        BuildWheels(false, true, c.damper);
        Frames(1);
        EXPECT_NEAR(wheels[0]->suspensionDistance(), c.distance, 1e-5f);
        EXPECT_NEAR(Spring(0), c.frontSpring, 1.0f);
        EXPECT_NEAR(Spring(3), c.rearSpring, 1.0f);
        EXPECT_NEAR(Damper(1), c.frontDamper, 1.0f);
        EXPECT_NEAR(Damper(2), c.rearDamper, 1.0f);
    }
}

TEST_F(WheelInfoTest, WithoutALiftAxleTheButtonIsDisabledAndBumpsReturnLater) {
    BuildWheels(false);
    EXPECT_FALSE(liftButton->interactable());
    EXPECT_FALSE(info->hasLiftableWheel());
    Frames(1);
    EXPECT_EQ(controller->vehicleAudio->maxBumpVolume, 0.0f);
    Frames(40);  // 0.67 s
    EXPECT_FLOAT_EQ(controller->vehicleAudio->minBumpVolume, 0.2f);
    EXPECT_FLOAT_EQ(controller->vehicleAudio->maxBumpVolume, 0.7f);
}

TEST_F(WheelInfoTest, GroupWithoutWheelsIsSkippedWithOneError) {
    Build();
    std::vector<std::string> problems;
    const int id = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Error) problems.push_back(text);
    });
    truck->SetActive(false);
    info = truck->AddComponent<WheelInfo>();
    WheelInfo::SpringSetting empty;
    empty.spring = 1000.0f;
    info->springs = {empty};
    truck->SetActive(true);
    Frames(3);
    Debug::RemoveListener(id);
    EXPECT_EQ(problems.size(), 1u);
}

// A second press during a movement is ignored; the movement lowers the tag axle from its modelled
// height with its anchor, and the button comes back when it ends.
TEST_F(WheelInfoTest, LiftMovesTheTagAxleAndIgnoresASecondPress) {
    BuildWheels(true);
    Frames(1);
    ASSERT_TRUE(info->lifted);
    EXPECT_NEAR(tag[0]->transform()->localPosition().y, TagLiftedY + 0.5f * 0.05f, 1e-5f);
    info->LiftAxleChanged();
    EXPECT_TRUE(info->setAxle);
    EXPECT_FALSE(info->lift);
    EXPECT_FALSE(liftButton->interactable());
    EXPECT_TRUE(liftSound->isPlaying());
    Frames(30);
    const float partway = tag[0]->transform()->localPosition().y;
    info->LiftAxleChanged();  // ignored
    EXPECT_FALSE(info->lift);
    Settle();
    EXPECT_FALSE(info->lifted);
    EXPECT_LT(partway, TagLiftedY + 0.025f);
    EXPECT_NEAR(tag[0]->transform()->localPosition().y, wheels[0]->transform()->localPosition().y, 1e-4f);
    EXPECT_NEAR(tag[0]->suspensionAnchor(), 0.5f, 1e-4f);
    EXPECT_NEAR(tag[1]->springRate(), TagSpring, 1.0f);
    EXPECT_TRUE(liftButton->interactable());
    EXPECT_FALSE(liftSound->enabled());
}

// Coupling with the tag axle up lowers it; the button stays disabled while the trailer is coupled.
TEST_F(WheelInfoTest, CouplingLowersTheTagAxle) {
    BuildWheels(true);
    Frames(1);
    Ref<TrailerController> trailer = GameObject::Create("Trailer")->AddComponent<TrailerController>();
    trailer->truck5wheelPressure = 1.2f;
    controller->trailerController = trailer;
    info->TrailerConnectionChange(true);
    EXPECT_TRUE(info->setAxle);
    EXPECT_FALSE(info->lift);
    Settle();
    EXPECT_FALSE(info->lifted);
    EXPECT_FALSE(liftButton->interactable());
    // Rear: the trailer rate times the fifth-wheel load (three groups: no extra 1.1). The reduction
    // is the lifted one while the axle is still up when the targets are taken: none in this fixture.
    EXPECT_NEAR(Spring(2), RearSpring * 1.5f * 1.2f, 2.0f);
    EXPECT_NEAR(Spring(0), FrontSpring, 2.0f);
    EXPECT_NEAR(Damper(2), Spring(2) / 15.0f * (0.6f + 0.4f * 0.5f), 1.0f);
}

// A normal blend at r = 2 takes about ten seconds at 60 frames a second.
TEST_F(WheelInfoTest, NormalBlendTakesAboutTenSeconds) {
    BuildWheels(true);
    Frames(1);
    info->LiftAxleChanged();
    int frames = 0;
    for (; frames < 6000 && info->setSprings; ++frames) Frames(1);
    EXPECT_NEAR(float(frames) / 60.0f, 10.6f, 1.0f);
}

}  // namespace
}  // namespace Orvex
