/*
 * Drives the snackbar queue frame by frame and checks what would be on screen. Show queues a text
 * through Utils, Run ticks the engine and samples the bar after each frame, and Now reads
 * position, alpha, text and visibility from the live objects. With the default settings a bar
 * lasts 220 frames: 14 sliding in, 192 waiting and 14 sliding out. A run of 230 frames therefore
 * carries one bar past its end and ten frames into the next. The bar and its queue are reached
 * through static functions, and the fixture resets the engine before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Snackbar.h"
#include "foundation/SnackbarRoundedCorners.h"
#include "foundation/Utils.h"

namespace {

using Orvex::Snackbar;
using Orvex::Utils;

// Frames of 1/64 s: a 0.03 s step lasts two frames (0.03125 s), a 3 s wait exactly 192.
constexpr float FrameSeconds = 1.0f / 64.0f;

// The component that asks for bars.
class Caller : public Behaviour {};

class SnackbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        canvas = MakeCanvas("Canvas");
        caller = GameObject::Create("Caller")->AddComponent<Caller>();
        Engine::Tick(FrameSeconds);
    }
    void TearDown() override { Engine::Reset(); }

    static Ref<Canvas> MakeCanvas(const std::string& name) {
        const Ref<GameObject> object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        return object->AddComponent<Canvas>();
    }

    struct Sample {
        double t;  // game seconds since the first call
        float y;
        float alpha;
        std::string text;
        bool active;
    };
    Sample Now() const {
        const Ref<GameObject> bar = Snackbar::BarObject();
        // With no bar, y and alpha stay NAN, which equals nothing, so a numeric expectation fails
        // instead of matching a plausible zero.
        Sample s{Time::timeAsDouble() - origin, NAN, NAN, "", false};
        if (!bar) return s;
        s.y = bar->GetComponent<RectTransform>()->anchoredPosition().y;
        s.alpha = bar->GetComponent<CanvasGroup>()->alpha;
        s.text = bar->GetComponentInChildren<Text>(true)->text();
        s.active = bar->activeSelf();
        return s;
    }
    // Runs frames and samples the bar after each.
    std::vector<Sample> Run(int frames) {
        std::vector<Sample> samples;
        for (int i = 0; i < frames; ++i) {
            // The tick comes before the sample, so the first sample is already 1/64 s in; the
            // starting state has to be read with Now before Run.
            Engine::Tick(FrameSeconds);
            samples.push_back(Now());
        }
        return samples;
    }
    void Show(const std::string& text) { Utils::ShowSnackbar(caller, canvas, text); }
    // Makes sample times relative to this moment, since SetUp has already run a frame. It matters
    // only to tests that look samples up by time.
    void StartClock() { origin = Time::timeAsDouble(); }

    Ref<Canvas> canvas;
    Ref<Caller> caller;
    double origin = 0.0;
};

TEST_F(SnackbarTest, ThreeQueuedTextsShowOneAfterAnotherInFull) {
    StartClock();
    Show("one");
    Show("two");
    Show("three");
    // Read before a frame has run, so Show itself must build the bar and put the first text at its
    // starting position.
    const Sample first = Now();
    EXPECT_EQ(first.y, 40.0f) << "starts 40 below its end position";
    EXPECT_EQ(first.alpha, 0.0f);
    EXPECT_EQ(first.text, "one");
    EXPECT_TRUE(first.active);

    // Three bars of 220 frames, plus ten to see the state after the last one.
    std::vector<Sample> trace = Run(3 * 220 + 10);
    // Frame times are multiples of 1/64, which binary floating point holds exactly, so the
    // tolerance is only slack. ADD_FAILURE does not leave the test: the row is then compared with
    // an empty Sample.
    auto at = [&](double t) {
        for (const Sample& s : trace)
            if (std::abs(s.t - t) < 1e-9) return s;
        ADD_FAILURE() << "no sample at " << t;
        return Sample{};
    };
    // (time, anchored y, alpha): 0.03 s steps of 0.03125 s, fraction 0.15625 per step.
    struct Row {
        double t;
        float y;
        float alpha;
        const char* text;
        bool active;
        const char* why;
    };
    // Each step moves the bar 0.15625 of 40, or 6.25. Seven steps are needed because six reach
    // only 0.9375; the seventh gives 1.09375, where the position stops at 80 but the alpha is not
    // clamped. Sliding out counts down from 1: two steps give alpha 0.6875 and y 67.5, and the
    // seventh gives -0.09375. That last value shows only on the final bar, as the others are
    // replaced by the next text in the same frame.
    const Row rows[] = {
        {0.015625, 40.0f, 0.0f, "one", true, "between steps nothing moves"},
        {0.03125, 46.25f, 0.15625f, "one", true, "first step"},
        {0.09375, 58.75f, 0.46875f, "one", true, "third step"},
        {0.21875, 80.0f, 1.09375f, "one", true, "fully in; the last fraction overshoots the alpha"},
        {1.5, 80.0f, 1.09375f, "one", true, "staying"},
        {3.21875, 80.0f, 1.0f, "one", true, "slide out begins after 3 s"},
        {3.28125, 67.5f, 0.6875f, "one", true, "sliding out"},
        {3.4375, 40.0f, 0.0f, "two", true, "the next begins in the frame the first ends"},
        {3.4375 * 2, 40.0f, 0.0f, "three", true, "the third after the second"},
        {3.4375 * 3, 40.0f, -0.09375f, "three", false, "the last bar ends hidden"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Sample s = at(row.t);
        EXPECT_FLOAT_EQ(s.y, row.y);
        EXPECT_NEAR(s.alpha, row.alpha, 1e-5f);
        EXPECT_EQ(s.text, row.text);
        EXPECT_EQ(s.active, row.active);
    }
    EXPECT_TRUE(Snackbar::QueuedTexts().empty());
}

TEST_F(SnackbarTest, TheBarIsBuiltOnceUnderTheCanvas) {
    Show("hello");
    const Ref<GameObject> bar = Snackbar::BarObject();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->name(), "Snackbar");
    EXPECT_EQ(bar->transform()->parent(), canvas->transform());
    const Ref<RectTransform> rect = bar->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(rect->pivot(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(rect->sizeDelta(), Vector2(600, 100));
    EXPECT_EQ(bar->GetComponent<Image>()->color, Color::black);
    EXPECT_FALSE(bar->GetComponent<Image>()->raycastTarget);
    EXPECT_EQ(bar->GetComponent<Orvex::SnackbarRoundedCorners>()->radius, 25.0f);
    const Ref<Text> text = bar->GetComponentInChildren<Text>();
    EXPECT_EQ(text->name(), "Snackbar Text");
    EXPECT_EQ(text->color, Color::white);
    EXPECT_FALSE(text->supportRichText) << "a message is never read as markup";
    EXPECT_TRUE(text->resizeTextForBestFit);
    EXPECT_EQ(text->resizeTextMinSize, 12);
    EXPECT_EQ(text->resizeTextMaxSize, 32);
    EXPECT_EQ(text->margin, Vector4(12, 12, 12, 12));

    // Long enough for the first bar to finish, so the second request meets an idle bar.
    Run(230);
    Show("again");
    EXPECT_EQ(Snackbar::BarObject(), bar) << "reused, not rebuilt";
}

TEST_F(SnackbarTest, DuplicatesAreDroppedWhileQueuedOrShowing) {
    Show("A");
    Show("A");
    Show("B");
    // A text stays at the front of the queue while it shows, which is how one list can refuse
    // repeats of both waiting and visible texts.
    EXPECT_EQ(Snackbar::QueuedTexts(), (std::deque<std::string>{"A", "B"}));
    Run(230);  // A is gone, B is showing
    Show("B");
    Show("A");
    EXPECT_EQ(Snackbar::QueuedTexts(), (std::deque<std::string>{"B", "A"}))
        << "A may be asked again once gone";
}

TEST_F(SnackbarTest, ABarFromAboveWithUpOrDownDistanceNegative) {
    // The start is the end position minus the distance: 200 - (-40) = 240, against 80 - 40 = 40 in
    // the default case. The 20 frames below cover the 14 of the slide.
    Utils::ShowSnackbar(caller, canvas, "down", Vector3(0, 200, 0), "#000", "#FFF", -40.0f);
    EXPECT_EQ(Now().y, 240.0f);
    Run(20);
    EXPECT_EQ(Now().y, 200.0f);
}

TEST_F(SnackbarTest, TheQueueGoesOnWhenTheCallerOrTheHostGoesAway) {
    Show("first");
    Show("second");
    Show("third");
    Object::DestroyImmediate(Ref<Object>(caller->gameObject()));
    Run(230);
    EXPECT_EQ(Now().text, "second") << "the caller going away does not stop the bars";

    const Ref<GameObject> host = GameObject::Find("Snackbar Host");
    ASSERT_TRUE(host);
    // "second" is ten frames into its slide when the host goes. It is not started again: two
    // frames later "third" is showing and is the only text left in the queue.
    Object::DestroyImmediate(Ref<Object>(host));
    Run(2);
    EXPECT_EQ(Now().text, "third") << "the stopped bar is dropped and the next one starts";
    EXPECT_TRUE(Now().active);
    EXPECT_EQ(Snackbar::QueuedTexts(), std::deque<std::string>{"third"});
    Run(230);
    EXPECT_FALSE(Now().active);
    EXPECT_TRUE(Snackbar::QueuedTexts().empty());
}

TEST_F(SnackbarTest, TimeScaleZeroFreezesTheBar) {
    Show("frozen");
    // Four frames are two steps, which leaves the bar in the middle of its slide. The 500 frames
    // at time scale zero are more than a whole bar's 220, so a bar that ignored the scale would
    // have ended.
    Run(4);
    const float y = Now().y;
    Time::SetTimeScale(0.0f);
    Run(500);
    EXPECT_EQ(Now().y, y);
    EXPECT_EQ(Now().text, "frozen");
    Time::SetTimeScale(1.0f);
    Run(20);
    EXPECT_EQ(Now().y, 80.0f);
}

TEST_F(SnackbarTest, ACanvasThatGoesTakesItsBarAndTheNextIsMadeOnTheNewCanvas) {
    Show("old scene");
    Run(4);
    Object::Destroy(Ref<Object>(canvas->gameObject()));
    Run(4);
    EXPECT_FALSE(Snackbar::BarObject());
    EXPECT_TRUE(Snackbar::QueuedTexts().empty()) << "the bar that went with its canvas is over";

    // The reference is kept after its object is destroyed, so ShowSnackbar is handed a dead canvas
    // rather than an empty reference. The queue must stay empty too, as a text left there would
    // have no bar to end it.
    const Ref<Canvas> dead = MakeCanvas("Dead");
    Object::DestroyImmediate(Ref<Object>(dead->gameObject()));
    Utils::ShowSnackbar(caller, dead, "nowhere");
    EXPECT_FALSE(Snackbar::BarObject()) << "no bar is made under a dead canvas";
    EXPECT_TRUE(Snackbar::QueuedTexts().empty());

    canvas = MakeCanvas("New Canvas");
    Show("new scene");
    ASSERT_TRUE(Snackbar::BarObject());
    EXPECT_EQ(Snackbar::BarObject()->transform()->parent(), canvas->transform());
    EXPECT_EQ(Now().text, "new scene");
}

TEST_F(SnackbarTest, InitializeEmptiesTheQueue) {
    Show("x");
    Show("y");
    Utils::Initialize();
    EXPECT_TRUE(Snackbar::QueuedTexts().empty());
    EXPECT_FALSE(Now().active);
    // Had "y" stayed queued behind "x", it would be 80 frames into its own bar by now, so an
    // inactive bar shows that nothing carried on.
    Run(300);
    EXPECT_FALSE(Now().active);
    // "x" was cut off before it finished, yet it is accepted because the queue that refuses
    // repeats was emptied.
    Show("x");
    EXPECT_EQ(Now().text, "x");
}

}  // namespace
