/*
 * Plays the part of a backend: Feed calls hand in raw events, the start of a frame turns them into
 * state, and the queries read that state. Tests therefore feed, begin a frame and only then query,
 * and the number of frames between two steps is part of what is tested. Input is shared by the
 * whole process, so the fixture resets it before and after each test. Errors logged for unknown
 * names or indexes are gathered through a log listener.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace {

class InputTest : public testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // The time step matters to axes that ramp, so the ramp checks pass their own; elsewhere the
    // default serves.
    static void Frame(float dt = 0.02f) { Input::BeginFrame(dt); }
};

// Gathers error messages for as long as it lives. The listener captures this, so an instance must
// stay where it was built: a copy would remove the same listener id a second time. The destructor
// body removes the listener before the vector is destroyed.
class ErrorLog {
public:
    ErrorLog() {
        id = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(text);
        });
    }
    ~ErrorLog() { Debug::RemoveListener(id); }
    std::vector<std::string> errors;

private:
    int id = 0;
};

TEST_F(InputTest, KeysRollFromDownToHeldToUp) {
    Input::FeedKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "nothing changes before the frame begins";
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "down lasts one frame";
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::FeedKey(KeyCode::Space, true);  // key repeat from the backend is not a new press
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    Input::FeedKey(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::AnyKey());
    // A tap between two frames still reads as down and up in one frame.
    Input::FeedKey(KeyCode::Escape, true);
    Input::FeedKey(KeyCode::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, KeysByNameAndUnknownNames) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    const Case cases[] = {
        {"a", KeyCode::A},
        {"left", KeyCode::LeftArrow},
        {"space", KeyCode::Space},
        {"`", KeyCode::BackQuote},
        {"[enter]", KeyCode::KeypadEnter},
        {"enter", KeyCode::KeypadEnter},
        {"return", KeyCode::Return},
        {"left shift", KeyCode::LeftShift},
        {"escape", KeyCode::Escape},
        {"joystick 1 button 3", KeyCode::JoystickButton3},
        {"C", KeyCode::C},
        {"f12", KeyCode::F12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input::FeedKey(c.key, true);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.name));
        EXPECT_TRUE(Input::GetKey(c.name));
        // The key is released again in each pass because "[enter]" and "enter" name the same key;
        // still held, it would not read as newly down the second time.
        Input::FeedKey(c.key, false);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.name));
    }
    ErrorLog log;
    EXPECT_FALSE(Input::GetKey("hyperspace"));
    EXPECT_FALSE(Input::GetKeyDown("hyperspace"));
    // Two different queries used the same unknown name, yet only the first one logs.
    ASSERT_EQ(log.errors.size(), 1u) << "logged once per name";
    EXPECT_NE(log.errors[0].find("hyperspace"), std::string::npos);
}

TEST_F(InputTest, HorizontalAndVerticalFollowArrowsWasdAndTheStick) {
    Input::FeedKey(KeyCode::D, true);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // 3 per second * 0.1 s = 0.3, while the raw axis jumps to 1 at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f) << "keys ramp at sensitivity 3 per second";
    // Ten more frames would add 3.0 to the 0.3, so this also shows that the value stops at 1.
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::FeedKey(KeyCode::D, false);
    // Both events land in the same frame, so the axis goes straight from right to left. It
    // restarts from 0 and moves 3 * 0.1 to -0.3; without the snap it would only have come down to
    // 0.7.
    Input::FeedKey(KeyCode::LeftArrow, true);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f) << "snap: a reversal restarts from 0";
    Input::FeedKey(KeyCode::LeftArrow, false);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    Input::FeedKey(KeyCode::UpArrow, true);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Input::FeedKey(KeyCode::UpArrow, false);
    // A second without the key gives the ramp time to fall back, so that the stick is read on its
    // own below.
    Frame(1.0f);

    Input::FeedJoystickAxis(0, -1.0f);
    Input::FeedJoystickAxis(1, -1.0f);  // raw stick Y grows downwards: this is up
    Frame();
    // A key could move the axis only 3 * 0.02 = 0.06 in this frame; the full -1 shows that the
    // stick skips the ramp.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Input::FeedJoystickAxis(0, 0.1f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "inside the dead zone";
    // Axis indexes count from 0 and the GamePad names from 1, so index 6 is read as GamePad7.
    Input::FeedJoystickAxis(6, 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("GamePad7"), 0.5f);
}

TEST_F(InputTest, NamedButtonsMouseAxesAndUnknownNames) {
    Input::FeedKey(KeyCode::KeypadEnter, true);
    Input::FeedKey(KeyCode::JoystickButton3, true);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButton("Cancel"));

    // This frame sets the starting position, so the next one has something to measure its movement
    // from.
    Input::FeedMousePosition({100, 100});
    Frame();
    Input::FeedMousePosition({130, 90});
    Input::FeedScroll({0, 2});
    Frame();
    // Mouse axes are scaled by 0.1: 130 - 100 = 30 gives 3, 90 - 100 = -10 gives -1, and a scroll
    // of 2 gives 0.2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::MousePosition(), Vector3(130, 90, 0));
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "no movement, no delta";
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);

    ErrorLog log;
    // Both axis queries share one record of unknown names, so "Throttle" logs once; "Warp", a
    // button, adds the second error.
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Warp"));
    EXPECT_EQ(log.errors.size(), 2u) << "one error per unknown name and kind";
    EXPECT_FALSE(Input::TryGetAxisRaw("Nitro").has_value());
    EXPECT_EQ(log.errors.size(), 2u) << "the query form does not log";
    EXPECT_TRUE(Input::TryGetAxisRaw("GamePad10").has_value());
}

TEST_F(InputTest, AHeldKeyboardReachesOnlyItsHolder) {
    constexpr int Field = 7;
    Input::FeedKey(KeyCode::W, true);  // down before the hold: seen again once it ends
    Frame();
    // W went down before the hold while D and Escape go down during it. That difference decides
    // what the other readers see once the hold ends.
    Input::HoldKeyboard(Field);
    Input::FeedKey(KeyCode::D, true);
    Input::FeedKey(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::KeyboardHeld());
    struct Case {
        const char* why;
        // Returns true if an ordinary reader can see the keyboard. The lambdas capture nothing, so
        // they convert to plain function pointers.
        bool (*othersSee)();
    };
    // Ordinary queries have to stay quiet although W, D and Escape are all down, whether they go
    // by code, by name, or through an axis or button.
    const Case hidden[] = {
        {"the key", [] { return Input::GetKey(KeyCode::D) || Input::GetKeyDown(KeyCode::D); }},
        {"by name", [] { return Input::GetKey("d"); }},
        {"a key held from before", [] { return Input::GetKey(KeyCode::W); }},
        {"any key", [] { return Input::AnyKeyDown(); }},
        {"a key axis", [] { return Input::GetAxisRaw("Vertical") != 0.0f; }},
        {"a key button", [] { return Input::GetButtonDown("Cancel"); }},
    };
    for (const Case& c : hidden) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(c.othersSee());
    }
    EXPECT_TRUE(Input::GetTypedKeyDown(KeyCode::D)) << "the holder reads the typing";
    EXPECT_TRUE(Input::GetTypedKey(KeyCode::W));
    Input::FeedMouseButton(0, true);
    Input::FeedJoystickAxis(0, 1.0f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the mouse is not held";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "the stick is not held: D adds nothing";

    Input::ReleaseKeyboard(Field);
    Input::ReleaseKeyboard(Field);  // twice is harmless
    // Hiding belongs to the press and not to the hold: D went down under the hold and stays hidden
    // until it is released, so the end of typing does not set off a game action.
    EXPECT_FALSE(Input::GetKey(KeyCode::D)) << "typed while held: hidden even after the holder lets go";
    EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "held from before: seen again";
    Input::FeedJoystickAxis(0, 0.0f);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    Input::FeedKey(KeyCode::D, false);
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::D)) << "its release belongs to the holder too";
    EXPECT_TRUE(Input::GetTypedKeyUp(KeyCode::D));
    // The release above ended the hidden press, so this one counts as new. With the stick back at
    // 0, the raw axis value of 1 comes from D alone.
    Input::FeedKey(KeyCode::D, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D)) << "a press after the hold reaches everyone";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    Input::FeedTouchDown(7, {10, 20});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // GetTouch takes a position in the list of current touches, not a finger id: finger 7 is touch
    // 0 here.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Moves between two frames are merged. The delta runs from the last frame's position, (18, 24)
    // - (10, 20) = (8, 4), and rawPosition stays where the finger went down.
    Input::FeedTouchMove(7, {15, 20});
    Input::FeedTouchMove(7, {18, 24});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(8, 4));
    EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(10, 20));
    Input::FeedTouchUp(7);
    Frame();
    // An ended touch is still listed for this one frame, so its end can be read, and is gone in
    // the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    // A quick tap between frames: began first, ended the frame after.
    Input::FeedTouchDown(1, {5, 5});
    Input::FeedTouchUp(1);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    ErrorLog log;
    // An index past the list gives a touch with finger id 0 and logs an error, so callers should
    // check TouchCount first.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(InputTest, GyroscopeReadsOnlyWhileEnabled) {
    Input::FeedGyroscope(Quaternion::Euler(0, 90, 0), {0, -1, 0}, {0.1f, 0, 0}, {});
    Input::FeedAcceleration({0.5f, -0.5f, 0});
    Frame();
    // Readings fed while the gyroscope is off do not show, but acceleration does not depend on
    // that switch.
    EXPECT_EQ(Input::Gyro().gravity, Vector3::zero);
    EXPECT_EQ(Input::Acceleration(), Vector3(0.5f, -0.5f, 0));
    // Gyro hands out the live state, so the flag can be set through it. The next frame then shows
    // the values fed earlier, without a new feed, and keeps the flag.
    Input::Gyro().enabled = true;
    Frame();
    EXPECT_EQ(Input::Gyro().gravity, Vector3(0, -1, 0));
    EXPECT_TRUE(Input::Gyro().enabled);
    EXPECT_EQ(Input::Gyro().attitude, Quaternion::Euler(0, 90, 0));
}

TEST_F(InputTest, TheFrameLoopRollsInputOncePerFrame) {
    Input::AttachToEngine();  // already attached by the first use; attaching again changes nothing
    Input::FeedKey(KeyCode::BackQuote, true);
    // Tick takes the place of Frame here. Were Input attached twice, it would roll twice in one
    // tick, and the key would already have gone from down to held.
    Engine::Tick(0.02f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::BackQuote));
    Engine::Tick(0.02f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::BackQuote));
    EXPECT_TRUE(Input::GetKey(KeyCode::BackQuote));
    Engine::Reset();
    EXPECT_FALSE(Input::GetKey(KeyCode::BackQuote)) << "an engine reset forgets input";
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    // Pieces fed before the same frame are joined in the order they came.
    Input::FeedText("he");
    Input::FeedText("llo");
    Frame();
    EXPECT_EQ(Input::InputString(), "hello");
    Frame();
    EXPECT_EQ(Input::InputString(), "");
}

}  // namespace
