#pragma once
#include <memory>
#include <string>

#include "engine/scene/Event.h"
#include "foundation/AniMate.h"
#include "foundation/Utils.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// When a tween extension runs.
enum class TriggerState { Enable = 0, Disable = 1, Start = 2, Call = 3 };

// One tween declared in the scene: a move, scale, rotation or anchored move of a target between
// a start and an end value (see the derived kinds). Entries of AniMateComponent's list.
class AniMateExtension {
public:
    std::shared_ptr<AniMate> aniMate;  // built by the last execution; none before the first
    TriggerState triggerState = TriggerState::Call;
    float duration = 1.0f;
    float delay = 0.0f;
    Utils::Easings ease = Utils::Easings::Linear;
    Event<> onStarted;    // raised when the tween's delay has elapsed
    Event<> onCompleted;  // raised after the tween's last step

    AniMateExtension() = default;
    AniMateExtension(const AniMateExtension&) = delete;
    AniMateExtension& operator=(const AniMateExtension&) = delete;
    // Disposes the tween: its handlers refer to this extension.
    virtual ~AniMateExtension();

    // The extension's kind, its class name ("AniMateMoveExtension").
    virtual std::string Name() const { return "AniMateExtension"; }
    // Builds and starts the extension's tween; an earlier run is disposed without completion.
    // The base part: raise onStarted from the tween's start, then Start without restart.
    virtual void Execute();

    static void Reflect(TypeBuilder<AniMateExtension>& type);

protected:
    // The shared middle of every kind's Execute: dispose the earlier tween, keep the new one
    // with the extension's ease and raise onCompleted from its completion, then run the base.
    void Run(std::shared_ptr<AniMate> tween);
};

}  // namespace Orvex
