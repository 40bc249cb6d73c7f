/*
 * Checks how a sequence plans tweens on a timeline and plays them by its clock. Append, Join and
 * AppendInterval fix the start time of each element; Start runs the clock, which starts elements
 * as it reaches those times, and OnComplete follows when all have finished. The fixture stores log
 * lines with their game time, so tests read the real start moments from them. These lie one frame,
 * 0.25 s, after the planned times.
 */
#include "foundation/AniMateSequence.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/foundation/AniMateFixture.h"

namespace Orvex {
namespace {

// The id ends up in log lines such as "Starting A", which is how TimeOf and CountOf find a tween.
std::shared_ptr<AniMate> Tween(const char* id, float duration, float delay = 0.0f) {
    auto tween = AniMate::Create()->SetDebugID(id);
    tween->duration = duration;
    tween->delay = delay;
    return tween;
}

class AniMateSequenceTest : public AniMateTest {
protected:
    void SetUp() override {
        AniMateTest::SetUp();
        timedId = Debug::AddListener([this](const std::string& text, const std::string&, LogType) {
            timed.emplace_back(Time::time(), text);
        });
    }
    // Undoes SetUp in reverse, so the listener is gone before the base resets the engine.
    void TearDown() override {
        Debug::RemoveListener(timedId);
        AniMateTest::TearDown();
    }
    // The game time of the first log line with that text, or -1.
    float TimeOf(const std::string& text) const {
        for (const auto& [time, line] : timed)
            if (line == text) return time;
        return -1.0f;
    }
    int CountOf(const std::string& text) const {
        return int(std::count_if(timed.begin(), timed.end(),
                                 [&](const auto& entry) { return entry.second == text; }));
    }

    std::vector<std::pair<float, std::string>> timed;
    int timedId = 0;
};

// In the second case A fills 0 to 1 and B 1 to 3. C joins at 1, and its own 0.25 s delay is not
// added to that start time; D follows at 3. An interval is an element too, so the first case has
// three times.
TEST_F(AniMateSequenceTest, StartTimesFollowAppendAndJoin) {
    struct Case {
        const char* why;
        std::vector<std::pair<char, std::shared_ptr<AniMate>>> steps;  // 'A' append, 'J' join, 'I' interval
        std::vector<float> startTimes;
    };
    const Case cases[] = {
        {"an interval pushes the next tween back",
         {{'A', Tween("A", 1)}, {'I', nullptr}, {'A', Tween("B", 0.3f)}},
         {0.0f, 1.0f, 1.5f}},
        {"a join starts with the latest start; the next append waits for the latest end",
         {{'A', Tween("A", 1)}, {'A', Tween("B", 2)}, {'J', Tween("C", 0.5f, 0.25f)}, {'A', Tween("D", 1)}},
         {0.0f, 1.0f, 1.0f, 3.0f}},
        {"joining an empty sequence starts at 0", {{'J', Tween("A", 1)}, {'J', Tween("B", 2)}}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AniMateSequence sequence;
        for (const auto& [kind, tween] : c.steps) {
            if (kind == 'A') sequence.Append(tween);
            if (kind == 'J') sequence.Join(tween);
            if (kind == 'I') sequence.AppendInterval(0.5f);
        }
        std::vector<float> starts;
        for (const auto& e : sequence.sequenceElements) starts.push_back(e.startTime);
        // Exact comparison works because durations that feed a later start are exact in binary;
        // 0.3 is not, but nothing follows it.
        EXPECT_EQ(starts, c.startTimes);
    }
}

// The timeline's clock starts at its first step, one frame (0.25 s) after Start.
TEST_F(AniMateSequenceTest, PlaysElementsAtTheirStartTimesAndCompletesWithTheLast) {
    AniMateSequence sequence;
    sequence.Append(Tween("A", 1));
    sequence.AppendInterval(0.5f);
    auto b = Tween("B", 0.25f);
    sequence.Append(b);
    int completions = 0;
    // The handler still sees the sequence playing and its elements finished; both are reset
    // afterwards. A single tween differs: it is already stopped when its completion is raised.
    sequence.OnComplete += [&] {
        ++completions;
        EXPECT_TRUE(sequence.IsPlaying());
        for (const auto& e : sequence.sequenceElements) EXPECT_TRUE(e.isFinished);
    };
    sequence.Start();
    Frames(16);
    EXPECT_EQ(TimeOf("Starting A"), 0.25f);
    EXPECT_EQ(TimeOf("Starting B"), 1.75f) << "B starts when the clock reaches 1.5";
    EXPECT_EQ(TimeOf("Stopping B"), 2.25f) << "B completes one frame after its start step plus its 0.25 s";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sequence.IsPlaying());
    for (const auto& e : sequence.sequenceElements)
        EXPECT_FALSE(e.isStarted || e.isFinished) << "fresh again";
}

TEST_F(AniMateSequenceTest, AJoinedTweenDoesNotMoveTheNextAppend) {
    AniMateSequence sequence;
    sequence.Append(Tween("A", 1));
    sequence.Append(Tween("B", 2));
    sequence.Join(Tween("C", 0.5f, 0.25f));
    sequence.Append(Tween("D", 0.5f));
    sequence.Start();
    Frames(24);
    EXPECT_EQ(TimeOf("Starting B"), TimeOf("Starting C"));
    // D starts by the clock, not by B's completion: B is started at 1.25 s, takes its start step
    // at 1.5 s and completes only at 3.5 s.
    EXPECT_EQ(TimeOf("Starting D"), 3.25f) << "D waits for the end of B at 3";
}

// A looping tween never completes and an empty list has nothing that could, so neither sequence
// reaches OnComplete in 20 frames (5 s).
TEST_F(AniMateSequenceTest, ALoopingElementNeverFinishesAndAnEmptySequenceNeverCompletes) {
    AniMateSequence looping;
    looping.Append(Tween("A", 0.25f)->SetLoop(AniMate::LoopType::Loop));
    int completions = 0;
    looping.OnComplete += [&] { ++completions; };
    looping.Start();

    AniMateSequence empty;
    empty.OnComplete += [&] { ++completions; };
    empty.Start();
    Frames(20);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(looping.IsPlaying());
    EXPECT_TRUE(empty.IsPlaying()) << "playing until Stop";
    empty.Stop();
    EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(AniMateSequenceTest, StopInTheMiddleThenStartPlaysFromTheBeginningAndCountsEachElementOnce) {
    AniMateSequence sequence;
    auto a = Tween("A", 1);
    int aCompletions = 0;
    a->OnComplete += [&] { ++aCompletions; };
    sequence.Append(a);
    sequence.Append(Tween("B", 0.5f));
    int completions = 0;
    sequence.OnComplete += [&] { ++completions; };

    sequence.Start();
    Frames(3);
    ASSERT_TRUE(a->IsPlaying());
    sequence.Stop();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(aCompletions, 0) << "stopped without completion";
    // A handler left over from the stopped run would report A twice in the next one.
    EXPECT_EQ(a->OnComplete.Count(), 1u) << "the sequence's handler is detached";

    sequence.Start();
    Frames(16);
    EXPECT_EQ(CountOf("Starting A"), 2) << "the second run plays A again";
    EXPECT_EQ(completions, 1);

    sequence.Start();  // after a completed run: everything again
    Frames(16);
    // There were three runs, but the first stopped at 0.75 s, before B was due at 1.25 s.
    EXPECT_EQ(CountOf("Starting B"), 2);
    EXPECT_EQ(completions, 2);
}

// Both elements start at 0. A completes at 0.75 s, so the 1 s interval is what ends the sequence,
// and that must not start A again.
TEST_F(AniMateSequenceTest, AnIntervalFinishingLastCompletesWithoutRestartingEarlierElements) {
    AniMateSequence sequence;
    sequence.AppendInterval(1.0f);
    auto a = Tween("A", 0.25f);
    sequence.Join(a);
    int completions = 0;
    sequence.OnComplete += [&] { ++completions; };
    sequence.Start();
    Frames(12);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CountOf("Starting A"), 1);
    EXPECT_FALSE(a->IsPlaying());
}

// Dispose goes further than Stop: the tween loses even the handler added by the test. The frames
// afterwards check that the running timeline copes with the emptied list.
TEST_F(AniMateSequenceTest, DisposeEmptiesTheListAndTheTimelineEnds) {
    AniMateSequence sequence;
    auto a = Tween("A", 1);
    int progress = 0;
    a->OnProgressing += [&](float) { ++progress; };
    sequence.Append(a);
    sequence.Start();
    Frames(3);
    sequence.Dispose();
    EXPECT_TRUE(sequence.sequenceElements.empty());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->OnProgressing.Count(), 0u);
    Frames(3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AniMateSequenceTest, ADestroyedSequenceLeavesNoHandlerBehind) {
    auto a = Tween("A", 1);
    {
        AniMateSequence sequence;
        sequence.Append(a);
        sequence.Start();
        Frames(3);
    }
    // The test added no OnComplete handler, so the one that had to go was the sequence's own; A
    // outlives the sequence and would otherwise call into a destroyed object.
    EXPECT_EQ(a->OnComplete.Count(), 0u);
    Frames(8);  // A runs to its end; its completion must not reach the gone sequence
    EXPECT_FALSE(a->IsPlaying());
}

}  // namespace
}  // namespace Orvex
