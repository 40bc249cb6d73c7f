/*
 * Plays tweens and empty intervals against one clock. Start launches the Timeline coroutine on the
 * tween host, and each frame it starts the elements whose time has come. Tweens report their end
 * through an OnComplete handler, while Timeline itself ends the intervals. Both paths meet in
 * ReportComplete, which raises OnComplete and calls Stop once every element is finished. Start and
 * Stop change run, which tells an older timeline to end.
 */
#include "foundation/AniMateSequence.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/AniMateController.h"

namespace Orvex {

// The handlers capture this and the tweens are shared, so a tween that outlives the sequence must
// not keep one.
AniMateSequence::~AniMateSequence() {
    if (routine) routine.Stop();
    for (auto& element : sequenceElements) Detach(element);
}

// Example: a tween with delay 0.5 and duration 1 ends at 1.5, an interval of 0.5 after it ends at
// 2, so the next Append starts at 2.
float AniMateSequence::LatestEnd() const {
    float latest = 0.0f;
    for (const auto& e : sequenceElements) latest = std::max(latest, e.startTime + e.duration);
    return latest;
}

float AniMateSequence::LatestStart() const {
    float latest = 0.0f;
    for (const auto& e : sequenceElements) latest = std::max(latest, e.startTime);
    return latest;
}

void AniMateSequence::Add(std::shared_ptr<AniMate> aniMate, float startTime, float duration) {
    SequenceElementData element;
    element.aniMate = std::move(aniMate);
    element.startTime = startTime;
    element.duration = duration;
    sequenceElements.push_back(std::move(element));
}

void AniMateSequence::Append(std::shared_ptr<AniMate> aniMate) {
    if (!aniMate) {
        Log::Error("AniMateSequence", "Append: no tween given; nothing added");
        return;
    }
    // Read before the move below, which leaves aniMate empty.
    const float length = aniMate->delay + aniMate->duration;
    Add(std::move(aniMate), LatestEnd(), length);
}

void AniMateSequence::AppendInterval(float duration) {
    Add(nullptr, LatestEnd(), duration);
}

void AniMateSequence::Join(std::shared_ptr<AniMate> aniMate) {
    if (!aniMate) {
        Log::Error("AniMateSequence", "Join: no tween given; nothing added");
        return;
    }
    const float length = aniMate->delay + aniMate->duration;
    Add(std::move(aniMate), LatestStart(), length);
}

void AniMateSequence::Start() {
    isPlaying = true;
    if (routine) routine.Stop();
    routine = {};
    // Stopping the handle is not relied on alone: when a callback inside Timeline calls Start,
    // that timeline sees the changed number on return and ends.
    ++run;
    const Ref<AniMateController> host = AniMateController::Instance();
    if (!host || !host->isActiveAndEnabled()) {
        Log::Error("AniMateSequence", "the tween host is not active; the timeline does not run");
        return;
    }
    routine = host->StartCoroutine(Timeline(run));
}

void AniMateSequence::Stop() {
    isPlaying = false;
    if (routine) routine.Stop();
    routine = {};
    ++run;
    for (std::size_t i = 0; i < sequenceElements.size(); ++i) {
        SequenceElementData& element = sequenceElements[i];
        element.isFinished = false;
        element.isStarted = false;
        Detach(element);
        // Copied: a tween's Stop may log, and a log listener may touch this sequence.
        if (const std::shared_ptr<AniMate> tween = element.aniMate) tween->Stop();
    }
}

void AniMateSequence::Dispose() {
    // Moved out first, so code that runs during a tween's Dispose finds an empty list instead of
    // one being iterated.
    std::vector<SequenceElementData> elements = std::move(sequenceElements);
    sequenceElements.clear();
    for (auto& element : elements)
        if (element.aniMate) element.aniMate->Dispose();
}

bool AniMateSequence::AllFinished() const {
    // True for an empty list, so a timeline without elements ends at its first check.
    return std::all_of(sequenceElements.begin(), sequenceElements.end(),
                       [](const SequenceElementData& e) { return e.isFinished; });
}

void AniMateSequence::Detach(SequenceElementData& element) {
    if (element.aniMate && element.completeHandler != 0)
        element.aniMate->OnComplete -= element.completeHandler;
    element.completeHandler = 0;
}

void AniMateSequence::StartElement(std::size_t index) {
    SequenceElementData& element = sequenceElements[index];
    // Set before the tween starts: a completion raised inside Start would otherwise be ignored by
    // ReportComplete.
    element.isStarted = true;
    if (!element.aniMate) return;
    // Keeps the tween alive through Start, whose callbacks may change the list and invalidate
    // element.
    const std::shared_ptr<AniMate> tween = element.aniMate;
    if (!tween->debugID.empty()) Debug::Log("Starting " + tween->debugID);
    Detach(element);
    element.completeHandler = tween->OnComplete += [this, index] { ReportComplete(index); };
    // A tween that is already playing is left running and still reports its completion.
    tween->Start(false);
}

void AniMateSequence::ReportComplete(std::size_t index) {
    // The index dates from when the handler was attached, and the list may have been emptied
    // since.
    if (index >= sequenceElements.size()) return;
    SequenceElementData& element = sequenceElements[index];
    // Counts an element once per run and ignores reports for elements that Stop has reset.
    if (!element.isStarted || element.isFinished) return;
    element.isFinished = true;
    Detach(element);
    if (!AllFinished()) return;
    OnComplete();
    Stop();
}

Coroutine AniMateSequence::Timeline(std::uint64_t runId) {
    co_await WaitForSeconds(delay);
    float clock = 0.0f;
    for (;;) {
        if (runId != run || AllFinished()) co_return;
        // Indexed, and re-checked after every call out: callbacks may add elements, stop or
        // restart this sequence.
        for (std::size_t i = 0; i < sequenceElements.size(); ++i) {
            // Start times are met at the first step at or past them: with frames of 0.4 s the
            // clock reads 0, 0.4, 0.8, so an element due at 0.5 starts at 0.8.
            if (clock >= sequenceElements[i].startTime && !sequenceElements[i].isStarted) {
                StartElement(i);
                if (runId != run) co_return;
            }
            // StartElement may have run callbacks that shortened the list, so the index is checked
            // and the element looked up again.
            if (i >= sequenceElements.size()) break;
            const SequenceElementData& element = sequenceElements[i];
            // An interval of length 0 passes this test in the same step that started it.
            if (!element.aniMate && !element.isFinished && clock >= element.startTime + element.duration) {
                ReportComplete(i);
                // Completed (and stopped) here: the rest of this step must not start the fresh
                // elements again.
                if (runId != run) co_return;
            }
        }
        clock += Time::deltaTime();
        co_await NextFrame{};
    }
}

}  // namespace Orvex
