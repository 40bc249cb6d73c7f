/*
 * Runs the things around the sky through simulated time: lightning, ambient sounds, the rain
 * camera and signs that turn to the camera. The fixture collects the lines sent to SkyTrace, and
 * the lightning tests turn them back into times with TimesOf, since a flash is too short to catch
 * by looking at the scene between steps. The other tests read the components directly after
 * letting frames or seconds pass. Tests of the ambient sounds create a sky before the sounds.
 */
#include <algorithm>
#include <set>

#include "SkyFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "world/EnvironmentSounds.h"
#include "world/Lightning.h"
#include "world/LookAtCamera.h"
#include "world/RainDropParticle.h"
#include "world/SkyTrace.h"

namespace Orvex::WorldTesting {

namespace {

// The game times of the traced lines that start with `what`.
std::vector<float> TimesOf(const std::vector<std::string>& lines, const std::string& what) {
    // A line counts when the word follows a space at any place in it. The time is read from the
    // third character on, so a matching line needs two characters and then a number; std::stof
    // throws otherwise.
    std::vector<float> times;
    for (const std::string& line : lines)
        if (line.find(" " + what) != std::string::npos) times.push_back(std::stof(line.substr(2)));
    return times;
}

}  // namespace

class SkySurroundings : public SkyTest {
protected:
    void SetUp() override {
        SkyTest::SetUp();
        // The sink captures this fixture and is set through a static call, so it must be taken out
        // before the fixture and its trace are gone. TearDown does that before the base class
        // clears up.
        SkyTrace::SetSink([this](const std::string& line) { trace.push_back(line); });
    }
    void TearDown() override {
        SkyTrace::SetSink({});
        SkyTest::TearDown();
    }
    Ref<Lightning> MakeLightning(int clips) {
        const Ref<GameObject> object = GameObject::Create("Lightning");
        // The object stays inactive until the light, the audio source and the clips are in place,
        // so the component is switched on with its parts complete. With clips at 0 the list stays
        // empty, which one test needs.
        object->SetActive(false);
        GameObject::Create("Light", object->transform())->AddComponent<Light>();
        object->AddComponent<AudioSource>();
        const Ref<Lightning> lightning = object->AddComponent<Lightning>();
        for (int i = 0; i < clips; ++i)
            lightning->strikeSound.push_back(AudioClip::Create("Thunder" + std::to_string(i), 2.0f));
        object->SetActive(true);
        return lightning;
    }
    Ref<EnvironmentSounds> MakeSounds() {
        const Ref<GameObject> object = GameObject::Create("EnvironmentSounds");
        object->SetActive(false);
        const Ref<GameObject> shape = GameObject::Create("Template", object->transform());
        shape->AddComponent<AudioSource>();
        const Ref<EnvironmentSounds> sounds = object->AddComponent<EnvironmentSounds>();
        object->SetActive(true);
        // One frame lets the component start before a test fills in its sounds.
        Frames(1);
        return sounds;
    }
    int Clones(const Ref<EnvironmentSounds>& sounds) const {
        // Looks at direct children by name, so the "Template" child is left out and the copies
        // made from it are counted.
        int count = 0;
        const Ref<Transform> t = sounds->transform();
        for (int i = 0; i < t->childCount(); ++i)
            count += t->GetChild(i)->name().find("Clone") != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> trace;
};

// Steps of 1 s: the first flash at step 15 (9 s after the start at 6), 1.33 s later the flash
// ends, 1 s later the count restarts, 1 s later the thunder plays.
TEST_F(SkySurroundings, LightningFlashesOnItsTimelineAndThundersOncePerCycle) {
    const Ref<Lightning> lightning = MakeLightning(4);
    const float start = Time::time();
    lightning->rainIntensity = 0.5f;
    // Long enough for two flashes: the first comes at 9 s and the second at most 36.33 s later, at
    // about 45 s.
    Seconds(60.0f);
    const std::vector<float> flashes = TimesOf(trace, "flash");
    const std::vector<float> thunders = TimesOf(trace, "thunder");
    ASSERT_GE(flashes.size(), 2u);
    EXPECT_NEAR(flashes[0] - start, 9.0f, 0.1f);
    ASSERT_GE(thunders.size(), 1u);
    // The sum of the steps after a flash: 1.33 + 1 + 1 = 3.33 s.
    EXPECT_NEAR(thunders[0] - flashes[0], 3.33f, 0.1f);
    // The count restarts 1.33 + 1 = 2.33 s after a flash, which leaves a wait of 20 to 34 s until
    // the next one. The 0.2 s covers the frame steps.
    const float gap = flashes[1] - flashes[0];
    EXPECT_GE(gap, 22.33f - 0.2f);
    EXPECT_LE(gap, 36.33f + 0.2f);
    // Stops at the last pair of flashes, since the run may end before the thunder of the last
    // flash.
    for (std::size_t i = 0; i + 1 < flashes.size(); ++i) {
        const auto between = std::count_if(thunders.begin(), thunders.end(),
                                           [&](float t) { return t > flashes[i] && t < flashes[i + 1]; });
        EXPECT_EQ(between, 1) << "one thunder per cycle";
    }
    EXPECT_FALSE(lightning->myLight->enabled()) << "switched off once the flash ended";
}

// Rain 0.4 must give thunder but no flash, where 0.5 in the test above gives both.
TEST_F(SkySurroundings, LightRainThundersWithoutFlashingAndEveryClipIsHeard) {
    const Ref<Lightning> lightning = MakeLightning(4);
    lightning->rainIntensity = 0.4f;
    std::set<std::string> heard;
    // 40 x 30 s = 1200 s. At the longest cycle of 36.33 s that still holds about 33 thunders,
    // hence the bound of 30. The clip is sampled once per round, so a thunder can be missed, but
    // 40 samples make it very unlikely that one of four clips never shows.
    for (int i = 0; i < 40; ++i) {
        Seconds(30.0f);
        heard.insert(lightning->audio1->clip ? lightning->audio1->clip->name() : "");
    }
    EXPECT_TRUE(TimesOf(trace, "flash").empty());
    EXPECT_GE(TimesOf(trace, "thunder").size(), 30u);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(SkySurroundings, LightningWithoutThunderClipsLogsOnce) {
    MakeLightning(0);
    // Covers several cycles, so a single error shows that it isn't logged again with each thunder
    // that is due.
    Seconds(120.0f);
    EXPECT_EQ(ErrorsContaining("thunder"), 1);
    EXPECT_TRUE(TimesOf(trace, "thunder").empty());
}

TEST_F(SkySurroundings, OneShotsSpanMidnightAndFollowTheirRarity) {
    struct Case {
        int hour, start, end;
        bool eligible;
    };
    // Both ends belong to the span: 22 and 5 are inside 22 to 5, while 21 and 6 are outside. A
    // start later than the end means the span runs over midnight.
    for (const Case c :
         {Case{22, 22, 5, true}, Case{0, 22, 5, true}, Case{5, 22, 5, true}, Case{6, 22, 5, false},
          Case{21, 22, 5, false}, Case{8, 6, 9, true}, Case{10, 6, 9, false}}) {
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(EnvironmentSounds::BetweenTime(c.hour, c.start, c.end), c.eligible);
    }
    MakeSky(12.0f);
    const Ref<EnvironmentSounds> sounds = MakeSounds();
    for (const float probability : {10.0f, 5.0f}) {
        SCOPED_TRACE(probability);
        sounds->sounds = {{AudioClip::Create("Birds", 30.0f), true, true, 0, 23, false, probability}};
        // Copies from the previous round are still there, so the share is taken from the increase.
        const int before = Clones(sounds);
        constexpr int Draws = 1000;
        for (int i = 0; i < Draws; ++i) sounds->PlayRandomSounds();
        const float share = float(Clones(sounds) - before) / Draws;
        // The share is 5 / probability, so a larger number means a rarer sound: 10 gives 0.5 and 5
        // gives 1. With 1000 draws at 0.5 the spread is about 0.016, well inside 0.05.
        EXPECT_NEAR(share, probability > 5.0f ? 0.5f : 1.0f, 0.05f);
    }
}

TEST_F(SkySurroundings, AmbienceFadesInRainAndComesBackAfter) {
    MakeSky(12.0f);
    const Ref<EnvironmentSounds> sounds = MakeSounds();
    sounds->sounds = {{AudioClip::Create("Traffic", 10.0f), true, true, 0, 23, true, 1.0f}};
    sounds->SetSounds(true);
    ASSERT_EQ(sounds->loops.size(), 1u);
    sounds->isSet = true;
    sounds->isRaining = true;
    Seconds(5.0f);
    // After one time constant exp(-1) = 0.368 of the volume is left.
    EXPECT_NEAR(sounds->volume, 0.368f, 0.01f) << "a time constant of 5 s";
    EXPECT_EQ(sounds->loops[0]->volume, sounds->volume);
    // A pure exponential would stay above zero. It passes 0.05 after 5 x ln 20 = 15 s, and the 20
    // s spent here in all leave room for the jump to exactly 0.
    Seconds(15.0f);
    EXPECT_EQ(sounds->volume, 0.0f) << "silent once at 0.05";
    sounds->isRaining = false;
    Seconds(20.0f);
    EXPECT_EQ(sounds->volume, 1.0f) << "lands on 1 from 0.95";
    EXPECT_EQ(sounds->loops[0]->volume, 1.0f);
}

TEST_F(SkySurroundings, RainCameraRendersEveryThirdFrame) {
    const Ref<GameObject> object = GameObject::Create("RainCamera");
    const Ref<Camera> camera = object->AddComponent<Camera>();
    object->AddComponent<RainDropParticle>();
    std::vector<int> rendered;
    // Any 12 frames in a row hold four multiples of 3, so the result doesn't depend on the frame
    // count at the start.
    for (int i = 0; i < 12; ++i) {
        const int before = camera->RenderCount();
        Frames(1);
        if (camera->RenderCount() != before) rendered.push_back(Time::frameCount());
    }
    ASSERT_EQ(rendered.size(), 4u);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        EXPECT_EQ(rendered[i] % 3, 0);
        if (i > 0) {
            EXPECT_EQ(rendered[i] - rendered[i - 1], 3);
        }
    }
}

TEST_F(SkySurroundings, SignsFaceTheCameraAndKeepTheirTurnWithoutADirection) {
    const Ref<Transform> camera = GameObject::Create("Camera")->transform();
    camera->SetPosition({10.0f, 5.0f, 0.0f});
    const Ref<LookAtCamera> sign = GameObject::Create("Sign")->AddComponent<LookAtCamera>();
    sign->cameraTransform = camera;
    sign->yAxis = true;
    Frames(1);
    // The sign stands at the origin, so with the height dropped the direction (10, 5, 0) becomes
    // (10, 0, 0), or (1, 0, 0) at unit length.
    EXPECT_NEAR(sign->transform()->forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(sign->transform()->forward().y, 0.0f, 1e-5f) << "upright about the vertical axis";
    const Quaternion turned = sign->transform()->rotation();
    camera->SetPosition({0.0f, 5.0f, 0.0f});  // straight above: no horizontal direction
    Frames(1);
    // Compared exactly: with no horizontal direction the rotation must be left alone, not computed
    // anew.
    EXPECT_EQ(sign->transform()->rotation(), turned);
}

}  // namespace Orvex::WorldTesting
