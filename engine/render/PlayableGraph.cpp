/*
 * Keeps every playable graph as a record in one table and makes the public classes thin handles
 * that look their record up by id on each call. Creating a clip node or an output fills in the
 * graph's record, so handles to the same graph share one clip, time, speed and target. A drawing
 * hook moves the time of playing graphs forward, while Evaluate() moves it by hand. Calls through
 * a handle whose record is gone do nothing or return a fallback value.
 */
#include "engine/render/PlayableGraph.h"

#include <unordered_map>

#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/runtime/Engine.h"

namespace {
// A graph's whole state. The clip moves by itself when `graphPlaying`, `clipPlaying` and `hasClip`
// are all true; a new record has its node unpaused but its graph stopped, so Play() on the graph
// is what starts it.
struct GraphRecord {
    std::string name;
    Ref<Animator> target;
    Ref<AnimationClip> clip;
    bool hasClip = false;
    double time = 0.0;
    double speed = 1.0;
    bool graphPlaying = false;
    bool clipPlaying = true;
};

struct Graphs {
    std::unordered_map<std::uint32_t, GraphRecord> records;
    std::uint32_t nextId = 1;  // never reused, so an old handle cannot reach a newer graph
};

// Half a second at speed 2 adds 1.0 to the time, and a negative speed runs it backwards. The time
// is neither wrapped nor clamped to the clip's length here.
void Advance(GraphRecord& g, double seconds) {
    if (!g.graphPlaying || !g.clipPlaying || !g.hasClip) return;
    g.time += seconds * g.speed;
}

// The table is made on first use together with its two hooks, so they are added once. It is never
// deleted, because the hooks hold a raw pointer to it.
Graphs& TheGraphs() {
    static Graphs* graphs = [] {
        auto* made = new Graphs();
        Engine::AddHook(EngineHook::Drawing, [made](float) {
            for (auto& [id, g] : made->records) Advance(g, Time::deltaTime());
        });
        // Just the records go; `nextId` keeps counting, so handles from before the reset stay
        // invalid.
        Engine::AddHook(EngineHook::Reset, [made](float) { made->records.clear(); });
        return made;
    }();
    return *graphs;
}

// Ids start at 1, so a default handle with id 0 finds nothing. The pointer survives inserts into
// the map but not the erasing of its record.
GraphRecord* Find(std::uint32_t id) {
    auto& records = TheGraphs().records;
    const auto it = records.find(id);
    return it != records.end() ? &it->second : nullptr;
}

// GetEditorName() returns a reference, so its fallback needs a string that outlives the call.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}
}  // namespace

PlayableGraph PlayableGraph::Create(std::string name) {
    Graphs& graphs = TheGraphs();
    PlayableGraph graph;
    graph.id = graphs.nextId++;
    graphs.records[graph.id].name = std::move(name);
    return graph;
}

bool PlayableGraph::IsValid() const {
    return Find(id) != nullptr;
}
void PlayableGraph::Play() {
    if (GraphRecord* g = Find(id)) g->graphPlaying = true;
}
void PlayableGraph::Stop() {
    if (GraphRecord* g = Find(id)) g->graphPlaying = false;
}
bool PlayableGraph::IsPlaying() const {
    const GraphRecord* g = Find(id);
    return g != nullptr && g->graphPlaying;
}
// Does not look at `graphPlaying`, so a stopped graph can be stepped by hand; a paused clip stays
// put.
void PlayableGraph::Evaluate(float seconds) {
    GraphRecord* g = Find(id);
    if (g == nullptr || !g->hasClip || !g->clipPlaying) return;
    g->time += double(seconds) * g->speed;
}
void PlayableGraph::Destroy() {
    GraphRecord* g = Find(id);
    if (g == nullptr) return;
    // The target is stored in the record, so the animator must be released before the erase below.
    if (Animator* a = g->target.Get()) a->drivenByGraph = false;
    TheGraphs().records.erase(id);
}
const std::string& PlayableGraph::GetEditorName() const {
    const GraphRecord* g = Find(id);
    return g != nullptr ? g->name : NoName();
}

// Giving a graph another clip replaces the first and restarts the time at 0, but keeps the speed
// and the paused state.
AnimationClipPlayable AnimationClipPlayable::Create(PlayableGraph graph, Ref<AnimationClip> clip) {
    AnimationClipPlayable playable;
    playable.graph = graph;
    if (GraphRecord* g = Find(graph.id)) {
        g->clip = clip;
        g->hasClip = true;
        g->time = 0.0;
    }
    return playable;
}
Ref<AnimationClip> AnimationClipPlayable::GetAnimationClip() const {
    const GraphRecord* g = Find(graph.id);
    return g != nullptr ? g->clip : Ref<AnimationClip>();
}
double AnimationClipPlayable::GetTime() const {
    const GraphRecord* g = Find(graph.id);
    return g != nullptr ? g->time : 0.0;
}
void AnimationClipPlayable::SetTime(double seconds) {
    if (GraphRecord* g = Find(graph.id)) g->time = seconds;
}
// A destroyed graph reads as speed 0, whereas a live one starts at 1.
double AnimationClipPlayable::GetSpeed() const {
    const GraphRecord* g = Find(graph.id);
    return g != nullptr ? g->speed : 0.0;
}
void AnimationClipPlayable::SetSpeed(double value) {
    if (GraphRecord* g = Find(graph.id)) g->speed = value;
}
void AnimationClipPlayable::Play() {
    if (GraphRecord* g = Find(graph.id)) g->clipPlaying = true;
}
void AnimationClipPlayable::Pause() {
    if (GraphRecord* g = Find(graph.id)) g->clipPlaying = false;
}
// Reports the node's own pause flag, so it can read Playing while the graph is stopped.
PlayState AnimationClipPlayable::GetPlayState() const {
    const GraphRecord* g = Find(graph.id);
    return g != nullptr && g->clipPlaying ? PlayState::Playing : PlayState::Paused;
}
// A missing graph or clip counts as done, so a caller waiting for the end does not wait forever. A
// looping clip is not done at any time; a non-looping one of length 2 is done from time 2.0 on.
bool AnimationClipPlayable::IsDone() const {
    const GraphRecord* g = Find(graph.id);
    if (g == nullptr || !g->clip) return true;
    return !g->clip->isLooping() && g->time >= double(g->clip->length);
}

AnimationPlayableOutput AnimationPlayableOutput::Create(PlayableGraph graph, std::string name,
                                                        Ref<Animator> target) {
    (void)name;
    AnimationPlayableOutput output;
    output.graph = graph;
    if (GraphRecord* g = Find(graph.id)) {
        g->target = target;
        if (Animator* a = target.Get()) a->drivenByGraph = true;
    }
    return output;
}
// Nothing to connect: the clip and the target already sit in the same graph record.
void AnimationPlayableOutput::SetSourcePlayable(AnimationClipPlayable) {}
Ref<Animator> AnimationPlayableOutput::GetTarget() const {
    const GraphRecord* g = Find(graph.id);
    return g != nullptr ? g->target : Ref<Animator>();
}

// `graph` is overwritten with the new handle, which the caller keeps in order to stop or destroy
// the graph later.
AnimationClipPlayable AnimationPlayableUtilities::PlayClip(Ref<Animator> animator, Ref<AnimationClip> clip,
                                                           PlayableGraph& graph) {
    graph = PlayableGraph::Create("PlayClip");
    auto output = AnimationPlayableOutput::Create(graph, "Animation", animator);
    auto playable = AnimationClipPlayable::Create(graph, clip);
    output.SetSourcePlayable(playable);
    graph.Play();
    return playable;
}
