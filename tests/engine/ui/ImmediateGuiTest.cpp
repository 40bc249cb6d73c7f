/*
 * Runs frames with components that draw through immediate-mode GUI calls and checks what each
 * frame leaves in GUI::Areas(). AreaMaker records an area carrying its object's name, so the texts
 * read back through Texts() tell who drew and in which order. The tests then hide, show, destroy
 * or break drawers, or reset the engine, and compare the list after the next Frame().
 */
#include <stdexcept>

#include "engine/ui/GUI.h"
#include "engine/ui/GuiBehaviour.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/LogRecorder.h"

namespace {

// Records one area per frame under its object's name; throws instead when told to.
class AreaMaker : public GuiBehaviour {
public:
    bool fail = false;
    bool failOddly = false;  // throws something that is not a standard exception
    int enables = 0;
    void OnGUI() override {
        if (fail) throw std::runtime_error("broken drawer");
        if (failOddly) throw 42;
        GUI::TextArea(Rect(1, 2, 3, 4), name());
    }

protected:
    // The base version must still run, because this override replaces it.
    void OnEnable() override {
        GuiBehaviour::OnEnable();
        ++enables;
    }
};

class ImmediateGuiTest : public EngineTest {
protected:
    // Keeps the recorded order, so one comparison checks both who drew and in which sequence.
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const GUI::Area& area : GUI::Areas()) texts.push_back(area.text);
        return texts;
    }
};

TEST_F(ImmediateGuiTest, EachFrameRecordsTheAreasOfTheActiveDrawersInEnableOrder) {
    // B is created before A, so enable order (B, A) differs from order by name (A, B).
    auto second = GameObject::Create("B")->AddComponent<AreaMaker>();
    auto first = GameObject::Create("A")->AddComponent<AreaMaker>();
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(GUI::Areas()[0].rect.width, 3.0f);
    Frame();
    EXPECT_EQ(Texts().size(), 2u) << "the list is this frame's, not a growing one";

    struct Case {
        const char* why;
        void (*hide)(Ref<AreaMaker>);
        void (*show)(Ref<AreaMaker>);
    };
    const Case cases[] = {
        {"disabled", [](Ref<AreaMaker> m) { m->SetEnabled(false); },
         [](Ref<AreaMaker> m) { m->SetEnabled(true); }},
        {"object inactive", [](Ref<AreaMaker> m) { m->gameObject()->SetActive(false); },
         [](Ref<AreaMaker> m) { m->gameObject()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.hide(second);
        Frame();
        EXPECT_EQ(Texts(), (std::vector<std::string>{"A"}));
        c.show(second);
        Frame();
        EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B"})) << "enabled again: drawn after A";
        // Re-enabling A puts it behind B again. The next case thus starts from B, A, and its final
        // A, B can only come from B having moved.
        c.hide(first);
        c.show(first);
    }
    Object::DestroyImmediate(first->gameObject());
    // Unlike DestroyImmediate, Destroy may take effect later, so two frames pass before the list
    // is checked.
    Object::Destroy(second->gameObject());
    Frame();
    Frame();
    EXPECT_TRUE(GUI::Areas().empty());
}

TEST_F(ImmediateGuiTest, ADrawerThatThrowsIsLoggedAndTheOthersStillDraw) {
    struct Case {
        const char* why;
        void (*breakIt)(AreaMaker&);
        const char* logged;
    };
    const Case cases[] = {
        {"a standard exception", [](AreaMaker& m) { m.fail = true; }, "broken drawer"},
        {"any other value", [](AreaMaker& m) { m.failOddly = true; }, "OnGUI of \"Broken\" threw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Without the reset the drawers of the first case would draw again in the second.
        Engine::Reset();
        LogRecorder log;
        // One healthy drawer stands on each side of the broken one, so both earlier and later
        // areas must survive the throw.
        GameObject::Create("Fine before")->AddComponent<AreaMaker>();
        c.breakIt(*GameObject::Create("Broken")->AddComponent<AreaMaker>());
        GameObject::Create("Fine")->AddComponent<AreaMaker>();
        Frame();
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Fine before", "Fine"}));
        EXPECT_TRUE(log.AnyContains(c.logged));
    }
}

TEST_F(ImmediateGuiTest, AnEngineResetForgetsTheAreas) {
    GameObject::Create("A")->AddComponent<AreaMaker>();
    Frame();
    ASSERT_FALSE(GUI::Areas().empty());
    Engine::Reset();
    // Checked before any frame runs: the reset itself has to empty the list.
    EXPECT_TRUE(GUI::Areas().empty());
    Frame();
    EXPECT_TRUE(GUI::Areas().empty()) << "no drawer survives the reset";
}

}  // namespace
