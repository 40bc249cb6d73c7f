#pragma once
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "traffic/OptionalEvent.h"
#include "traffic/TrafficEnums.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class TrafficRoad;
class TrafficVehicleAI;

// The thirteen events of a traffic vehicle, each raised with the vehicle's driver first. The
// manager holds one set (what the multiplayer layer listens to) and each vehicle its own; none
// exists until the scene or a connection makes it.
struct VehicleEventsClass {
    using Driver = Ref<TrafficVehicleAI>;
    using Road = Ref<TrafficRoad>;

    OptionalEvent<Driver> onCreate;
    OptionalEvent<Driver> onDestroy;
    OptionalEvent<Driver> onEnable;
    OptionalEvent<Driver> onDisable;
    OptionalEvent<Driver, Road, Road> onRoadChanged;                          // current road, new road
    OptionalEvent<Driver, Vector3, Quaternion> onLaneChanged;                 // offset position and rotation
    OptionalEvent<Driver, float, float> onSpeedChanged;                       // spline speed, spline position
    OptionalEvent<Driver, Ref<GameObject>, std::function<void()>> onCrashed;  // what it hit, a call back
    OptionalEvent<Driver, bool> onBrakeChanged;
    OptionalEvent<Driver, TrafficEnums::Direction, bool> onSignalingChanged;
    OptionalEvent<Driver> onHornAlert;
    OptionalEvent<Driver> onFlashAlert;
    OptionalEvent<Driver, Ref<GameObject>, Color> onCustomizationChanged;  // decal, colour

    // Which events a connection carries: all thirteen, or the seven a trailer passes to its tow
    // vehicle (life events, brake, signalling, customisation).
    enum class Forwarded { All, TrailerToTow };

    // Makes each carried event of `from` raise the same event of `owner`'s record (when that one
    // exists) with the same arguments; the listeners go with `owner`.
    template <class Owner>
    static void Connect(VehicleEventsClass& from, Ref<Owner> owner, VehicleEventsClass Owner::*records,
                        Forwarded which) {
        const bool all = which == Forwarded::All;
        Link(from, owner, records, &VehicleEventsClass::onCreate);
        Link(from, owner, records, &VehicleEventsClass::onDestroy);
        Link(from, owner, records, &VehicleEventsClass::onEnable);
        Link(from, owner, records, &VehicleEventsClass::onDisable);
        if (all) Link(from, owner, records, &VehicleEventsClass::onRoadChanged);
        if (all) Link(from, owner, records, &VehicleEventsClass::onLaneChanged);
        if (all) Link(from, owner, records, &VehicleEventsClass::onSpeedChanged);
        if (all) Link(from, owner, records, &VehicleEventsClass::onCrashed);
        Link(from, owner, records, &VehicleEventsClass::onBrakeChanged);
        Link(from, owner, records, &VehicleEventsClass::onSignalingChanged);
        if (all) Link(from, owner, records, &VehicleEventsClass::onHornAlert);
        if (all) Link(from, owner, records, &VehicleEventsClass::onFlashAlert);
        Link(from, owner, records, &VehicleEventsClass::onCustomizationChanged);
    }

    static void Reflect(TypeBuilder<VehicleEventsClass>& type);

private:
    template <class Owner, class... A>
    static void Link(VehicleEventsClass& from, Ref<Owner> owner, VehicleEventsClass Owner::*records,
                     OptionalEvent<A...> VehicleEventsClass::*member) {
        if (!owner) return;
        (from.*member).Create().AddListener(owner.Get(), [owner, records, member](A... args) {
            if (owner) ((owner.Get()->*records).*member).Raise(args...);
        });
    }
};

}  // namespace Orvex
