/*
 * Checks how linear volumes become mixer decibels and how mixer text is read or refused. Stored
 * volumes go from Prefs through MusicManager into the mixer's exposed parameters, and the tests
 * read them back with GetFloat. Prefs, mixer and parameters have to be in place before the
 * manager's object is activated, because that is when the values are loaded. MixerAsset is tested
 * on its own, from text to a mixer or null.
 */
#include "game/MusicManager.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "foundation/Prefs.h"
#include "game/MixerAsset.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

TEST(MusicManagerVolumes, LinearVolumesMapToDecibelsAndBack) {
    struct Case {
        float volume;
        float decibels;
    };
    // Half volume gives 20 * log10(0.5) = -6.0206 dB, and 0.0001 lands exactly on the -80 dB
    // floor. Zero and negative volumes share that floor, so they cannot be recovered from it and
    // skip the way back.
    const Case cases[] = {{0.0f, -80.0f}, {-1.0f, -80.0f}, {0.5f, -6.0206f}, {1.0f, 0.0f}, {0.0001f, -80.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(MusicManager::ToDecibels(c.volume), c.decibels, 1e-3f) << c.volume;
        if (c.volume > 0) {
            EXPECT_NEAR(MusicManager::ToVolume(MusicManager::ToDecibels(c.volume)), c.volume, 1e-5f);
        }
    }
}

class MusicManagerTest : public StoreTest {};

TEST_F(MusicManagerTest, StartingLoadsTheStoredVolumesIntoTheMixer) {
    Prefs::SetMasterVolume(0.5f);
    Prefs::SetEngineVolume(0.0f);
    auto object = GameObject::Create("Music");
    object->SetActive(false);
    auto music = object->AddComponent<MusicManager>();
    music->mixer = AudioMixer::Create("Mixer");
    for (const char* group : {"Master", "Sfx", "Music", "Vehicle", "Trailer", "Environment"})
        music->mixer->ExposeParameter(group, 0.0f);
    object->SetActive(true);
    Frame();
    // Starts at a value that no check expects, so a read that leaves it unchanged cannot pass.
    float decibels = 1.0f;
    ASSERT_TRUE(music->mixer->GetFloat("Master", decibels));
    EXPECT_NEAR(decibels, -6.0206f, 1e-3f);
    ASSERT_TRUE(music->mixer->GetFloat("Vehicle", decibels));
    EXPECT_NEAR(decibels, -80.0f, 1e-3f);
    EXPECT_NEAR(music->MusicVolume(), Prefs::MusicVolume(), 1e-5f);
    EXPECT_NEAR(music->SfxVolume(), Prefs::SfxVolume(), 1e-5f);
}

TEST_F(MusicManagerTest, TheShippedMixerHasTheGamesSixGroups) {
    // No mixer is assigned here, so the one tested is what the manager loads by itself.
    auto music = GameObject::Create("Music")->AddComponent<MusicManager>();
    ASSERT_TRUE(music->mixer) << "loaded from " << music->mixerResource;
    for (const char* group : {"Master", "Sfx", "Music", "Vehicle", "Trailer", "Environment"}) {
        float decibels = 0.0f;
        EXPECT_TRUE(music->mixer->GetFloat(group, decibels)) << group;
    }
}

}  // namespace
}  // namespace Orvex

namespace Orvex {
namespace {

TEST(MixerAssetRead, RefusesMalformedMixersWithOneError) {
    const char* bad[] = {
        "not json",
        "[]",
        R"({"groups": "Master", "parameters": {}})",
        R"({"groups": [1], "parameters": {}})",
        R"({"groups": [""], "parameters": {}})",
        R"({"groups": [], "parameters": {"Master": "loud"}})",
        R"({"groups": [], "parameters": {"Master": 1e9}})",
    };
    for (const char* text : bad) {
        // A new recorder for each text keeps errors of earlier texts out of the count.
        LogRecorder log;
        EXPECT_EQ(MixerAsset::Read(text, "test"), nullptr) << text;
        EXPECT_EQ(log.errors.size(), 1u) << text;
    }
    const auto mixer = MixerAsset::Read(R"({"groups": ["Master"], "parameters": {"Master": -3}})", "test");
    ASSERT_NE(mixer, nullptr);
    float decibels = 0.0f;
    EXPECT_TRUE(mixer->GetFloat("Master", decibels));
    EXPECT_FLOAT_EQ(decibels, -3.0f);
}

}  // namespace
}  // namespace Orvex
