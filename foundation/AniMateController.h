#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class AniMate;

// The host every tween, sequence and tween component runs on: steps the running tween drivers
// once per frame. Created on demand as a scene object named "AniMateController"; it belongs to
// the current scene, and when it goes (or is disabled) every tween it ran is marked stopped
// without callbacks. Main thread only.
class AniMateController : public Behaviour {
public:
    // The cached host while it lives; else the first active one in the loaded scenes; else a
    // new scene object carrying one.
    static Ref<AniMateController> Instance();

    // Drivers currently registered (running, or cancelled and not yet swept).
    std::size_t DriverCount() const { return drivers.size(); }

    static void Reflect(TypeBuilder<AniMateController>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::Update); }
    void Update() override;
    void OnDisable() override;

private:
    friend class AniMate;

    struct Driver {
        std::shared_ptr<AniMate> tween;
        std::uint64_t ticket = 0;
    };

    // Registers the tween's new driver and runs its first step.
    void Run(const std::shared_ptr<AniMate>& tween);
    void Sweep();

    std::vector<Driver> drivers;
    bool stepping = false;
};

}  // namespace Orvex
