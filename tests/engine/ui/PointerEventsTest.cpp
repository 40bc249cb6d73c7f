/*
 * Presses, moves and lifts simulated fingers over rects on a canvas and checks which components
 * receive which events. Probe and ClickProbe append a name for each event, and the tests compare
 * the whole list, so a missing, extra or misplaced event fails. The fixture's finger serves the
 * single-pointer tests, while the two-pointer tests feed touches or use separate simulators, with
 * explicit Frame() calls deciding what happens together. DragArea and Joystick are then checked by
 * the values they derive from such gestures.
 */
#include <stdexcept>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/LogRecorder.h"

namespace {

// Records the events it receives and the drag deltas.
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IPointerEnterHandler,
              public IPointerExitHandler {
public:
    std::vector<std::string> events;
    Vector2 dragged;
    Vector2 pressPosition;
    void OnPointerDown(PointerEventData& e) override {
        events.push_back("down"), pressPosition = e.pressPosition;
    }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        events.push_back("drag");
        // Summed up, so a test can check the whole distance reported during a drag.
        dragged += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
};

// Takes presses and clicks only, like a button inside a scrolled list.
class ClickProbe : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

// A click handler that throws, as a broken game component would.
class ThrowingClick : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("broken click"); }
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(UiTest, PressHandlersAreFoundOnAncestorsOfTheHitGraphic) {
    // The panel has a handler but no image, and the icon an image but no handler, so the events
    // must travel from the hit child to its parent.
    const Ref<RectTransform> panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 400});
    const Ref<Probe> probe = panel->gameObject()->AddComponent<Probe>();
    MakeImage("Icon", {540, 1170}, {50, 50}, panel);
    finger.Click({540, 1170});
    // The click comes after the up, and lifting the finger also ends the hover with an exit.
    EXPECT_EQ(probe->events, (Events{"enter", "down", "up", "click", "exit"}));
    EXPECT_EQ(probe->pressPosition, Vector2(540, 1170));
}

TEST_F(UiTest, DragPastTheThresholdGoesToTheDragHandlerAndCancelsTheClick) {
    const Ref<RectTransform> list = MakeImage("List", {540, 1170}, {600, 600});
    const Ref<Probe> probe = list->gameObject()->AddComponent<Probe>();
    const Ref<RectTransform> item = MakeImage("Item", {540, 1170}, {100, 100}, list);
    // The item takes presses but has no drag handlers, so a drag starting on it has to be passed
    // up to the list. The down stays with the item, while the enter reaches the list as well.
    const Ref<ClickProbe> button = item->gameObject()->AddComponent<ClickProbe>();
    finger.Press({540, 1170});
    finger.MoveTo({545, 1170});
    EXPECT_EQ(button->events, (Events{"down"}));
    EXPECT_EQ(probe->events, (Events{"enter"})) << "5 pixels stay under the 10-pixel threshold";
    // Now about 22 pixels from the press point, past the threshold. The begin and the first drag
    // arrive in this same move.
    finger.MoveTo({560, 1180});
    EXPECT_EQ(button->events, (Events{"down", "up"})) << "the press ends when the drag begins";
    finger.MoveTo({600, 1100});
    finger.Release();
    EXPECT_EQ(button->events, (Events{"down", "up"})) << "and never turns into a click";
    EXPECT_EQ(probe->events, (Events{"enter", "begin", "drag", "drag", "end", "exit"}));
    // The moves (15, 10) and (40, -80) add up to (55, -70).
    EXPECT_EQ(probe->dragged, Vector2(55, -70)) << "the deltas of the drag frames (after the 5-pixel move)";
}

TEST_F(UiTest, DragAreaReportsMovementPerFrameOnly) {
    const Ref<RectTransform> rect = MakeImage("Look", {540, 1170}, {600, 600});
    const Ref<DragArea> area = rect->gameObject()->AddComponent<DragArea>();
    area->sensitivity = 0.5f;
    finger.Press({540, 1170});
    EXPECT_EQ(area->Delta(), Vector2::zero);
    EXPECT_TRUE(area->IsPressed());
    finger.MoveTo({560, 1160});
    EXPECT_EQ(area->Delta(), Vector2(10, -5)) << "this frame's movement times the sensitivity";
    Frame();
    EXPECT_EQ(area->Delta(), Vector2::zero) << "a frame without movement reads zero";
    // Moves again before lifting, so the zero read afterwards shows that the release clears the
    // last movement.
    finger.MoveTo({570, 1160});
    finger.Release();
    EXPECT_EQ(area->Delta(), Vector2::zero);
    EXPECT_FALSE(area->IsPressed());
}

TEST_F(UiTest, JoystickValuesFollowTheFingerModes) {
    // Touch area covering the lower half; a 200-unit ring (radius 100) placed at (300, 300).
    const Ref<RectTransform> area = MakeImage("Area", {540, 585}, {1080, 1170});
    const Ref<Joystick> stick = area->gameObject()->AddComponent<Joystick>();
    // Child positions count from the area's centre, so that centre is subtracted to place the ring
    // at (300, 300) on the canvas.
    const Ref<RectTransform> ring = MakeRect("Ring", area, Vector2(300, 300) - Vector2(540, 585), {200, 200});
    const Ref<RectTransform> knob = MakeRect("Knob", ring, {0, 0}, {50, 50});
    stick->background = ring;
    stick->handle = knob;
    stick->deadZone = 0.1f;
    Frame();  // start

    // 10 of the radius 100 is 0.1, exactly the dead zone, and that limit still reads zero.
    finger.Press({300 + 10, 300});
    EXPECT_EQ(stick->Direction(), Vector2::zero) << "inside the dead zone";
    finger.MoveTo({300 + 50, 300 - 50});
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-4f);
    // The knob moves by the value times the radius, 0.5 * 100 = 50 on each axis. Past the rim it
    // therefore stops at 100, however far the finger goes.
    EXPECT_EQ(knob->anchoredPosition(), Vector2(50, -50));
    finger.MoveTo({300 + 400, 300});
    EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-4f) << "beyond the rim the value is cut to 1";
    EXPECT_EQ(knob->anchoredPosition(), Vector2(100, 0));
    finger.Release();
    EXPECT_EQ(stick->Direction(), Vector2::zero);
    EXPECT_EQ(knob->anchoredPosition(), Vector2::zero);

    stick->SetMode(Joystick::Mode::Floating);
    EXPECT_FALSE(ring->gameObject()->activeSelf()) << "a floating ring hides until pressed";
    finger.Press({800, 200});
    EXPECT_TRUE(ring->gameObject()->activeSelf());
    EXPECT_EQ(PointerSimulator::CentreOf(*ring), Vector2(800, 200)) << "and appears under the finger";
    // 50 above the press point, where the ring's centre now is: 50 / 100 = 0.5.
    finger.MoveTo({800, 250});
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
    finger.Release();

    stick->SetMode(Joystick::Mode::Dynamic);
    finger.Press({500, 500});
    // The finger is three radii above the ring's centre. The ring moves up by the two in excess,
    // from 500 to 700, which leaves the finger on the rim and the value at 1.
    finger.MoveTo({500, 500 + 300});
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4f);
    EXPECT_EQ(PointerSimulator::CentreOf(*ring), Vector2(500, 700))
        << "a dynamic ring follows to one radius away";
    finger.Release();
}

TEST_F(UiTest, TwoFingersPressTwoWidgetsAtOnce) {
    // Holding the throttle pedal must not stop the other thumb from steering.
    const Ref<RectTransform> pedal = MakeImage("Pedal", {900, 300}, {200, 300});
    const Ref<RectTransform> left = MakeImage("Left", {200, 300}, {200, 200});
    const Ref<Probe> pedalProbe = pedal->gameObject()->AddComponent<Probe>();
    const Ref<Probe> leftProbe = left->gameObject()->AddComponent<Probe>();
    // The touches carry different ids, by which each finger's press is followed separately. The
    // second goes down and up while the first stays held.
    Input::FeedTouchDown(0, {900, 300});
    Frame();
    Input::FeedTouchDown(1, {200, 300});
    Frame();
    Input::FeedTouchUp(1);
    Frame();
    EXPECT_EQ(leftProbe->events, (Events{"enter", "down", "up", "click", "exit"}));
    EXPECT_EQ(pedalProbe->events, (Events{"enter", "down"})) << "the pedal stays pressed";
    Input::FeedTouchUp(0);
    Frame();
    EXPECT_EQ(pedalProbe->events, (Events{"enter", "down", "up", "click", "exit"}));
}

TEST_F(UiTest, AHandlerThatThrowsIsLoggedAndTheOtherHandlersAndPointersGoOn) {
    LogRecorder log;
    const Ref<RectTransform> button = MakeImage("Button", {300, 300}, {100, 100});
    // The broken handler shares its object with a recording one, so a throw that ended the whole
    // delivery would cost the second its click.
    button->gameObject()->AddComponent<ThrowingClick>();
    const Ref<ClickProbe> beside = button->gameObject()->AddComponent<ClickProbe>();
    const Ref<RectTransform> other = MakeImage("Other", {800, 800}, {100, 100});
    const Ref<ClickProbe> second = other->gameObject()->AddComponent<ClickProbe>();
    // Two simulators with their own ids, followed by explicit frames, so both fingers act within
    // the same frame.
    PointerSimulator first{0, true, false}, otherFinger{1, true, false};
    first.Press({300, 300});
    otherFinger.Press({800, 800});
    Frame();
    // Both fingers lift before the frame runs. The first one's click throws in the very frame in
    // which the second one's click must still arrive.
    first.Release();
    otherFinger.Release();
    Frame();
    EXPECT_EQ(beside->events, (Events{"down", "up", "click"})) << "the handler beside the broken one";
    EXPECT_EQ(second->events, (Events{"down", "up", "click"})) << "the next pointer in the same frame";
    EXPECT_TRUE(log.AnyContains("broken click"));
}
