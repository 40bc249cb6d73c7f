#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/Coroutine.h"
#include "foundation/AniMate.h"

namespace Orvex {

// Tweens and empty intervals on one timeline, played as a unit on the tween host: an element is
// appended after everything added so far, or joined to start with the latest-starting element.
//
// - Start times are fixed when an element is added, from the tween's delay and duration then.
// - The sequence holds its tweens, it does not copy them: each keeps its own settings,
//   callbacks and loop type (a looping element never finishes, so neither does the sequence).
// - OnComplete runs inside the callback that finished the last element, with IsPlaying still
//   true; right after it the sequence stops, so the next Start plays the whole timeline again.
// - Stop stops every element's tween without completion and detaches every handler the
//   sequence attached, so a later run never counts an element twice.
// Main thread only; not copyable (the timeline and the handlers refer to this object).
class AniMateSequence {
public:
    struct SequenceElementData {
        std::shared_ptr<AniMate> aniMate;  // none for an interval
        float startTime = 0.0f;            // seconds from the first step of the timeline
        float duration = 0.0f;             // a tween's delay + duration when added; an interval's length
        bool isFinished = false;
        bool isStarted = false;
        Action<>::Id completeHandler = 0;  // the sequence's handler on the tween's OnComplete
    };

    Action<> OnComplete;
    // In insertion order; callers may reach an element's tween to attach their own callbacks.
    std::vector<SequenceElementData> sequenceElements;
    float delay = 0.0f;  // seconds between Start and the first step of the timeline

    AniMateSequence() = default;
    AniMateSequence(const AniMateSequence&) = delete;
    AniMateSequence& operator=(const AniMateSequence&) = delete;
    // Ends the timeline and detaches the handlers; running tweens go on by themselves.
    ~AniMateSequence();

    bool IsPlaying() const { return isPlaying; }

    // Starts at the latest end among the elements so far (0 for the first). A missing tween is
    // refused with a logged error.
    void Append(std::shared_ptr<AniMate> aniMate);
    void AppendInterval(float duration);
    // Starts with the element that starts last (0 for the first).
    void Join(std::shared_ptr<AniMate> aniMate);

    // Plays or restarts the timeline; element flags are not reset (Stop does that).
    void Start();
    // Stops the timeline and every element's tween and makes all elements fresh.
    void Stop();
    // Disposes every element's tween and empties the list.
    void Dispose();

private:
    Coroutine Timeline(std::uint64_t runId);
    void Add(std::shared_ptr<AniMate> aniMate, float startTime, float duration);
    void StartElement(std::size_t index);
    void ReportComplete(std::size_t index);
    bool AllFinished() const;
    void Detach(SequenceElementData& element);
    float LatestEnd() const;
    float LatestStart() const;

    CoroutineHandle routine;
    std::uint64_t run = 0;  // changes at every Start and Stop; a timeline of an older run ends
    bool isPlaying = false;
};

}  // namespace Orvex
