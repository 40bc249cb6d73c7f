/*
 * Puts three managers on bare objects, without a scene, and checks the stored form of a colour,
 * the index guard of the debug texts and one economy default.
 */
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/DebugManager.h"
#include "game/EconomyManager.h"
#include "game/SaveLoadManager.h"
#include "tests/game/GameFixtures.h"

namespace Orvex {
namespace {

class SmallManagersTest : public StoreTest {};

TEST_F(SmallManagersTest, TruckColoursAreStoredAsTextOrAsTheirComponents) {
    auto saver = GameObject::Create("SaveLoad")->AddComponent<SaveLoadManager>();
    // Going through Instance() also shows that adding the component was enough to register it.
    SaveLoadManager::Instance()->SaveColor("rt_legend", "#FF0000FF");
    EXPECT_EQ(PlayerPrefs::GetString("rt_legend-TruckColor"), "#FF0000FF");
    // The same key is overwritten, and the alpha is left out of the text.
    saver->SaveColor("rt_legend", Color(1.0f, 0.5f, 0.1f, 1.0f));
    EXPECT_EQ(PlayerPrefs::GetString("rt_legend-TruckColor"), "1-0.5-0.1");
}

TEST_F(SmallManagersTest, DebugTextsAreWrittenByIndexAndOtherIndexesAreIgnored) {
    auto debug = GameObject::Create("Debug")->AddComponent<DebugManager>();
    auto text = GameObject::Create("Line")->AddComponent<Text>();
    // Slot 1 exists but is empty, so the calls below cover an empty element as well as both ends
    // of the range.
    debug->texts = {text, {}};
    DebugManager::Instance()->UpdateText(0, "fps 60");
    debug->UpdateText(1, "empty element");
    debug->UpdateText(2, "past the end");
    debug->UpdateText(-1, "before the start");
    EXPECT_EQ(text->text(), "fps 60");
    EXPECT_FLOAT_EQ(
        GameObject::Create("Economy")->AddComponent<EconomyManager>()->damagingObstaclePenaltPerVelocity,
        10.0f);
}

}  // namespace
}  // namespace Orvex
