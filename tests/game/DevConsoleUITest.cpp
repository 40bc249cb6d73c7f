/*
 * Plays the keyboard against the console panel: keys and text are fed to Input, a frame runs, and
 * the panel, the input line and the output text are checked. The fixture wires the console by
 * hand, and an EventSystem carries the typed text to the focused line. Opening, running a line,
 * closing and the length limit each have a test. The last test adds a KeyWatcher, which stands for
 * the rest of the game and must see no key the open console has used.
 */
#include "game/DevConsoleUI.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/game/ConsoleFixtures.h"

namespace Orvex {
namespace {

// What the rest of the game sees of the keyboard: Escape presses (the back key) and the steering axis.
class KeyWatcher : public Behaviour {
public:
    int escapes = 0;
    // Holds the last value that was not zero and does not fall back to zero, so a single leaked
    // frame is still visible when the test looks later.
    float steering = 0.0f;

protected:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) ++escapes;
        if (Input::GetAxisRaw("Horizontal") != 0.0f) steering = Input::GetAxisRaw("Horizontal");
    }
};

// The panel as the scene builds it: the console's object holds the component, its panel child the
// input line and the output text; an event system routes the typing.
class DevConsoleUITest : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        auto object = GameObject::Create("Console");
        // Inactive until content, input line and output are assigned, so the console does not wake
        // with empty references.
        object->SetActive(false);
        console = object->AddComponent<DevConsoleUI>();
        panel = GameObject::Create("Panel", object->transform());
        input = panel->AddComponent<InputField>();
        output = GameObject::Create("Output", panel->transform())->AddComponent<Text>();
        console->content = panel;
        console->inputField = input;
        console->outputText = output;
        object->SetActive(true);
        Frame();
    }
    // A key pressed for one frame; the text is what the keyboard types with it.
    static void Press(KeyCode key, std::string_view typed = {}) {
        // The key goes down for one frame and is released for another. Without the second frame,
        // pressing the same key again would not count as a new press.
        Input::FeedKey(key, true);
        if (!typed.empty()) Input::FeedText(typed);
        Frame();
        Input::FeedKey(key, false);
        Frame();
    }
    // Text without a key press, for lines where only the characters matter.
    static void Type(std::string_view text) {
        Input::FeedText(text);
        Frame();
    }

    Ref<DevConsoleUI> console;
    Ref<GameObject> panel;
    Ref<InputField> input;
    Ref<Text> output;
};

TEST_F(DevConsoleUITest, BackQuoteOpensTypingRunsOnKeypadEnterAndTheLineEmpties) {
    EXPECT_FALSE(panel->activeSelf()) << "closed until opened";
    Press(KeyCode::BackQuote, "`");
    ASSERT_TRUE(console->_consoleEnabled);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(input->isFocused());
    EXPECT_EQ(input->text(), "") << "the opening back-quote is not typed";
    Type("add money 250");
    EXPECT_EQ(input->text(), "add money 250");
    Press(KeyCode::KeypadEnter);
    EXPECT_EQ(output->text(), "Added 250x money\n");
    EXPECT_EQ(input->text(), "");
    // The added 250 on top of a starting balance of 1000.
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::MoneyKey), 1250);
    EXPECT_TRUE(input->isFocused()) << "the next line can be typed at once";
    Type("hello-world");
    Press(KeyCode::Return);
    EXPECT_EQ(output->text(), "Added 250x money\nHello World!\n") << "the output grows";
}

TEST_F(DevConsoleUITest, BackQuoteOrEscapeCloses) {
    // Both keys must close the console and leave the half-typed line alone. The back-quote also
    // types a character, which must not end up in the line.
    for (KeyCode closer : {KeyCode::BackQuote, KeyCode::Escape}) {
        Press(KeyCode::BackQuote, "`");
        ASSERT_TRUE(console->_consoleEnabled);
        Type("help");
        Press(closer, closer == KeyCode::BackQuote ? "`" : "");
        EXPECT_FALSE(console->_consoleEnabled);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(input->text(), "help") << "the closing back-quote is not typed";
        // Emptied for the next round, which would otherwise add its "help" to the one still
        // standing there.
        input->SetText("");
    }
    Press(KeyCode::KeypadEnter);
    EXPECT_EQ(output->text(), "") << "a closed console runs nothing";
}

TEST_F(DevConsoleUITest, TheLineTakesAtMost256Characters) {
    Press(KeyCode::BackQuote, "`");
    // The command has 11 characters and the padding 289, 300 in total, so the last 44 are dropped.
    // What remains is the command and 245 spaces, which must still run as the plain command.
    Type("hello-world" + std::string(289, ' '));
    EXPECT_EQ(input->text().size(), 256u);
    Press(KeyCode::KeypadEnter);
    EXPECT_EQ(output->text(), "Hello World!\n");
}

TEST_F(DevConsoleUITest, WhileOpenItsKeysReachNothingElse) {
    // The watcher updates after the console, so it would see a key the console has just let go.
    const Ref<KeyWatcher> after = GameObject::Create("After")->AddComponent<KeyWatcher>();
    Press(KeyCode::BackQuote, "`");
    ASSERT_TRUE(console->_consoleEnabled);
    Press(KeyCode::D, "d");
    // A goes down here and is not released until after the console has closed, unlike the D
    // presses around it.
    Input::FeedKey(KeyCode::A, true);
    Input::FeedText("a");
    Frame();
    EXPECT_EQ(input->text(), "da");
    EXPECT_EQ(after->steering, 0.0f) << "the console's letters steer nothing";
    // Takes the focus away while the console stays open, to show that the keys are held back by
    // the open console and not by the focused line.
    input->DeactivateInputField();
    Press(KeyCode::D, "d");
    EXPECT_EQ(after->steering, 0.0f) << "not even with the line unfocused";
    Press(KeyCode::Escape);
    EXPECT_FALSE(console->_consoleEnabled);
    EXPECT_EQ(after->escapes, 0) << "the Escape that closes the console is not a back press";
    // By now A has been down through the frame after closing. The steering must still be zero,
    // although the console no longer takes keys.
    Input::FeedKey(KeyCode::A, false);
    Frame();
    EXPECT_EQ(after->steering, 0.0f) << "a letter held down in the console stays its own until let go";
    Press(KeyCode::Escape);
    EXPECT_EQ(after->escapes, 1) << "closed, Escape is the back key again";
    // The counter-check: the same key now steers to 1, so the zeros above were not a watcher that
    // sees nothing.
    Press(KeyCode::D);
    EXPECT_EQ(after->steering, 1.0f);
}

}  // namespace
}  // namespace Orvex
