/*
 * Feeds hand-made SDL controller events through SdlInput::Feed and checks what the game then reads
 * from Input, so no pad is needed. Each check follows one path: Axis or Button builds an event,
 * Settle starts a new input frame, and the query by name comes last. Input keeps its state between
 * calls, so the fixture clears it around each test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/SdlInput.h"

namespace {

// Controller events of any pad land on the game's one layout: the named axes "GamePadN" and the
// buttons "joystick 1 button N" mean the same on every pad.
class SdlGamepadLayout : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    void Axis(Uint8 axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = axis;
        event.caxis.value = value;
        SdlInput::Feed(event, view, 100, 100);
    }
    void Button(Uint8 button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.button = button;
        SdlInput::Feed(event, view, 100, 100);
    }
    static void Settle() { Input::BeginFrame(1.0f / 60.0f); }

    // Picture and target have the same size, so nothing is scaled or barred; controller events
    // carry no position, and the view is here because Feed takes one.
    Letterbox view = Letterbox::Fit(100, 100, 100, 100);
};

TEST_F(SdlGamepadLayout, AxesLandOnTheirIndices) {
    // Signs pass through unchanged: SDL counts a stick pulled down as positive, and GamePad2 reads
    // 1 for it. The left stick's x shows under two names.
    struct Case {
        Uint8 axis;
        Sint16 value;
        std::vector<std::pair<const char*, float>> named;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {{"GamePad1", -1.0f}, {"GamePad3", -1.0f}}},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, {{"GamePad2", 1.0f}}},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {{"GamePad4", 1.0f}}},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32767, {{"GamePad5", -1.0f}}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384, {{"GamePad9", 0.5f}}},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {{"GamePad10", 1.0f}}},
    };
    for (const Case& c : cases) {
        Axis(c.axis, c.value);
        Settle();
        for (const auto& [name, value] : c.named) EXPECT_NEAR(Input::GetAxisRaw(name), value, 1e-3f) << name;
    }
    // No case lets its axis go, so the left stick still holds the -32768 fed by the first one.
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), -1.0f, 1e-3f)
        << "the existing named axes keep the left stick";
}

TEST_F(SdlGamepadLayout, ButtonsAndTheDpadAxes) {
    // These numbers are not SDL's own: the left shoulder is 9 in SDL but button 4 here, and back
    // is 4 there but 6 here. Passing SDL's number on would suit only the first four.
    struct Case {
        Uint8 button;
        const char* key;
    } cases[] = {{SDL_CONTROLLER_BUTTON_A, "joystick 1 button 0"},
                 {SDL_CONTROLLER_BUTTON_B, "joystick 1 button 1"},
                 {SDL_CONTROLLER_BUTTON_X, "joystick 1 button 2"},
                 {SDL_CONTROLLER_BUTTON_Y, "joystick 1 button 3"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "joystick 1 button 4"},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "joystick 1 button 5"},
                 {SDL_CONTROLLER_BUTTON_BACK, "joystick 1 button 6"},
                 {SDL_CONTROLLER_BUTTON_START, "joystick 1 button 7"},
                 {SDL_CONTROLLER_BUTTON_LEFTSTICK, "joystick 1 button 8"},
                 {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "joystick 1 button 9"}};
    for (const Case& c : cases) {
        Button(c.button, true);
        Settle();
        EXPECT_TRUE(Input::GetKey(c.key)) << c.key;
        Button(c.button, false);
        Settle();
        EXPECT_FALSE(Input::GetKey(c.key)) << c.key;
    }
    // The d-pad arrives as buttons but is read as two axes. Up is +1, unlike the sticks, where
    // down is positive.
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Settle();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("GamePad6"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("GamePad7"), 1.0f);
    // Down is pressed while up is still held, and up is let go afterwards. A release that simply
    // set the axis to 0 would lose the direction still held.
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    Settle();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("GamePad6"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("GamePad7"), -1.0f);
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
}

}  // namespace
