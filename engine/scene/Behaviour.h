#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Coroutine.h"

template <class T>
class TypeBuilder;

namespace Physics {
class Collider;
struct Collision;
}  // namespace Physics

// Which frame steps the loop calls on a behaviour; all by default. Engine components that have no
// per-frame work (colliders, renderers, widgets) clear them so the loop skips them.
enum class FrameSteps : std::uint8_t { None = 0, Fixed = 1, Update = 2, Late = 4, All = 7 };
constexpr FrameSteps operator|(FrameSteps a, FrameSteps b) {
    return static_cast<FrameSteps>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

// A component with an enabled switch, lifecycle steps and routines.
//
// Lifecycle (the engine calls these; they are public so physics and UI layers can send the
// callbacks, and subclasses may override them as protected):
// - Awake once, when the object is first active in the hierarchy (inside AddComponent when it
//   already is), even if the behaviour is disabled; OnEnable follows at once when enabled.
// - Start once, at the start of the first frame after it was enabled, before any frame step.
// - FixedUpdate per fixed step, Update and LateUpdate per frame, while active and enabled.
// - OnDisable at once on `SetEnabled(false)` or on deactivating the object or an ancestor;
//   destroying runs OnDisable (when enabled) and then OnDestroy (when awake).
// - Disabling, deactivating or destroying stops every routine of the behaviour.
class Behaviour : public Component {
public:
    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const { return running; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, sent by the physics layer after its step.
    virtual void OnTriggerEnter(Ref<Physics::Collider> other) { (void)other; }
    virtual void OnTriggerStay(Ref<Physics::Collider> other) { (void)other; }
    virtual void OnTriggerExit(Ref<Physics::Collider> other) { (void)other; }
    virtual void OnCollisionEnter(const Physics::Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Physics::Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Physics::Collision& collision) { (void)collision; }

    // Application callbacks, sent by Engine::SetApplicationPaused and Engine::Quit.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    // Runs the routine's first segment now and the rest from the frame loop. Returns an empty
    // handle (after logging) when the behaviour is not active and enabled.
    CoroutineHandle StartCoroutine(Coroutine routine);
    // Stops a routine of this behaviour; its remaining steps never run.
    void StopCoroutine(CoroutineHandle routine);
    void StopAllCoroutines();

    static void Reflect(TypeBuilder<Behaviour>& type);

protected:
    Behaviour() : Component(WithLifecycle{}) {}
    void SetFrameSteps(FrameSteps steps) { frameSteps = steps; }

private:
    friend struct SceneInternals;
    friend class CoroutineScheduler;
    bool enabledSelf = true;
    bool awake = false;
    bool started = false;
    bool running = false;         // OnEnable ran and OnDisable has not since
    bool destroyStepRan = false;  // OnDestroy ran (or is running): re-entrant destroys skip it
    FrameSteps frameSteps = FrameSteps::All;
    std::int32_t loopIndex = -1;          // place in the frame-step list, -1 when not in it
    std::int32_t startIndex = -1;         // place in the start queue, -1 when not queued
    std::vector<std::uint32_t> routines;  // scheduler slots of running routines
};
