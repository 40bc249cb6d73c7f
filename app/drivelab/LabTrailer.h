#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Orvex {
class TrailerController;
}

namespace DriveLab {

// A three-axle box trailer of a given mass for the lab: a body with a box collider on three
// braked axles, its kingpin at "Pivots/Anchor", a `VehicleJoint` and a `VehicleInputClone` of
// the truck, a park collider for its length and the game's `TrailerController`. It is built
// standing behind the truck's "Pivots/Anchors/TrailerAnchor", facing the truck's heading; the
// controller's `Connect` puts the kingpin on the anchor.
struct LabTrailer {
    static Ref<Orvex::TrailerController> Build(const Ref<GameObject>& truck, float kilograms);
};

}  // namespace DriveLab
