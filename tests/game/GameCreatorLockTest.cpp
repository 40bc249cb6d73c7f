/*
 * Checks that locking a room's settings marks its labels once and switches on its canvas groups,
 * and that unlocking undoes both. SetUp builds the labels and groups, files them by key in a
 * reference table, and adds the GameCreator to the same object. The vectors keep the same
 * components at hand, so the test can read what SetRoomConfigLock did to them. The object is never
 * activated here: direct calls alone drive the component.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "foundation/CommonReferenceData.h"
#include "foundation/UIManager.h"
#include "game/GameCreator.h"
#include "tests/game/SummaryFixture.h"
#include "tests/support/EngineTestSupport.h"

namespace Orvex {
namespace {

class GameCreatorLockTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto ui = GameObject::Create("UI")->AddComponent<UIManager>();
        ui->currentOrientation = UIWindowOrientation::Landscape;
        auto object = GameObject::Create("GameCreator");
        object->SetActive(false);
        auto& table = *object->AddComponent<CommonReferenceData>();
        int i = 0;
        for (const char* key : {"room_id_label_text", "password_label_text", "players_label_text",
                                "map_type_label_text", "game_time_label_text"}) {
            auto label = GameObject::Create(key)->AddComponent<Text>();
            // The counter gives each label its own text in key order, so labels[0] reads "Label
            // 0".
            label->SetText(std::string("Label ") + std::to_string(i++));
            labels.push_back(label);
            File(table, key, {}, label);
        }
        for (const char* key : {"password_canvas_group", "players_canvas_group", "map_type_canvas_group",
                                "game_time_canvas_group"}) {
            auto group = GameObject::Create(key)->AddComponent<CanvasGroup>();
            // Groups start disabled, so an enabled one later must come from the lock.
            group->SetEnabled(false);
            groups.push_back(group);
            File(table, key, {}, group);
        }
        creator = object->AddComponent<GameCreator>();
    }
    std::vector<Ref<Text>> labels;
    std::vector<Ref<CanvasGroup>> groups;
    Ref<GameCreator> creator;
};

TEST_F(GameCreatorLockTest, LockingMarksTheLabelsOnceAndUnlockingTrimsTheMarkAway) {
    creator->SetRoomConfigLock(true);
    creator->SetRoomConfigLock(true);
    // First and last position agree when the mark occurs once, but also when it is absent, so the
    // exact text of labels[0] is checked as well.
    for (const auto& label : labels)
        EXPECT_EQ(label->text().find(" <sprite=0>"), label->text().rfind(" <sprite=0>"));
    EXPECT_EQ(labels[0]->text(), "Label 0 <sprite=0>");
    for (const auto& group : groups) EXPECT_TRUE(group->enabled()) << "locked groups grey their blocks";
    EXPECT_TRUE(creator->_roomConfigLocked);

    // Spaces in front and words behind the mark show that unlocking cuts at the mark first and
    // then trims both ends.
    labels[1]->SetText("  Label 1 <sprite=0> and more");
    creator->SetRoomConfigLock(false);
    // The second unlock meets labels without a mark and must leave their text whole.
    creator->SetRoomConfigLock(false);
    EXPECT_EQ(labels[0]->text(), "Label 0");
    EXPECT_EQ(labels[1]->text(), "Label 1") << "the part before the mark, trimmed";
    for (const auto& group : groups) EXPECT_FALSE(group->enabled());
    EXPECT_FALSE(creator->_roomConfigLocked);
}

}  // namespace
}  // namespace Orvex
