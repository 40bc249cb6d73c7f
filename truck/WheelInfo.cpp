/*
 * Controls the suspension of a truck's axle groups and moves its lift axle. A change of trailer,
 * lift axle or damper setting leads to UpdateSprings, which works out a target rate for each
 * group; the rates are then written at once or blended by Update over many frames. Two flags carry
 * the lift state: lift is the position wanted and lifted the one reached, while setAxle marks a
 * move in progress. Bump sounds are muted from the start of a change until shortly after its end.
 * Awake must run first, since it records the heights and anchors the moves use.
 */
#include "truck/WheelInfo.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleWheel.h"
#include "foundation/Prefs.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {
namespace {

constexpr float BumpDelay = 0.5f;

Ref<VehiclePhysics::VehicleWheel> FirstWheel(const WheelInfo::SpringSetting& group) {
    return group.wheels.empty() ? Ref<VehiclePhysics::VehicleWheel>() : group.wheels.front();
}

void PlaceWheelsAt(const WheelInfo::SpringSetting& group, float y) {
    for (const Ref<VehiclePhysics::VehicleWheel>& wheel : group.wheels) {
        if (!wheel) continue;
        Vector3 local = wheel->transform()->localPosition();
        local.y = y;
        wheel->transform()->SetLocalPosition(local);
    }
}

}  // namespace

bool WheelInfo::hasLiftableWheel() const {
    for (const SpringSetting& group : springs)
        if (group.liftable) return true;
    return false;
}

void WheelInfo::Awake() {
    // The groups' heights and anchors as modelled; a group without wheels cannot be set.
    for (std::size_t i = 0; i < springs.size(); ++i) {
        SpringSetting& group = springs[i];
        const Ref<VehiclePhysics::VehicleWheel> first = FirstWheel(group);
        if (!first) {
            Log::Error("WheelInfo", "axle group " + std::to_string(i) + " has no wheels; it is skipped");
            continue;
        }
        const float y = first->transform()->localPosition().y;
        if (group.liftable) {
            // A liftable group is modelled raised and the others lowered, so their heights give
            // the two ends of the lift move.
            liftedY = orgLiftedY = y;
            if (i + 1 == springs.size()) isTaglift = true;
        } else {
            landedY = y;
        }
        // An anchor of 0.5 counts as the resting value and is not recorded; Blend moves the anchor
        // only where liftedAnchor is not 0.
        if (first->suspensionAnchor() != 0.5f) group.liftedAnchor = first->suspensionAnchor();
    }
    // A truck with a liftable axle starts with it raised; otherwise the button is disabled.
    lifted = hasLiftableWheel();
    if (lifted)
        lift = true;
    else if (const Ref<Button> button = LiftButton())
        button->SetInteractable(false);
}

Ref<Button> WheelInfo::LiftButton() {
    const Ref<GameObject> object = GameObject::Find("UI/Controller/Right/Other/LiftAxle");
    return object ? object->GetComponent<Button>() : Ref<Button>();
}

Ref<VehicleAudio> WheelInfo::Audio() const {
    const Ref<VehicleController> truck = GetComponent<VehicleController>();
    return truck ? truck->vehicleAudio : Ref<VehicleAudio>();
}

void WheelInfo::MuteBumps() {
    if (const Ref<VehicleAudio> audio = Audio()) {
        audio->minBumpVolume = 0.0f;
        audio->maxBumpVolume = 0.0f;
    }
    // A negative timer is idle, so a pending return of the volumes is cancelled.
    bumpTimer = -1.0f;
}

void WheelInfo::SetLiftSound(bool on) {
    const Ref<VehicleAudio> audio = Audio();
    const Ref<Transform> sound = audio ? audio->transform()->Find("Extras/LiftAxle") : Ref<Transform>();
    const Ref<AudioSource> source = sound ? sound->GetComponent<AudioSource>() : Ref<AudioSource>();
    if (!source) return;
    source->SetEnabled(on);
    if (on) source->Play();
}

void WheelInfo::UpdateNow() {
    // The distance falls from 0.25 at damper 0 to 0.15 at damper 1; a setting of 0.5 gives 0.20.
    const float distance = (1.0f - Prefs::TruckDamper()) * 0.1f + 0.15f;
    for (const SpringSetting& group : springs)
        for (const Ref<VehiclePhysics::VehicleWheel>& wheel : group.wheels)
            if (wheel) (void)wheel->SetSuspensionDistance(distance);
    UpdateSprings(false, true);
}

void WheelInfo::UpdateSprings(bool isTrailerUpdate, bool instant) {
    MuteBumps();
    for (SpringSetting& group : springs) {
        const Ref<VehiclePhysics::VehicleWheel> first = FirstWheel(group);
        if (!first) continue;
        // With a trailer the rear springs jump 40 percent of the way towards the target held from
        // before, as SetSpringRate has not run yet: 50000 with a target of 60000 becomes 54000.
        // The blend then starts from the rate after the jump.
        if (isTrailerUpdate && group.isRear && hasTrailer) {
            for (const Ref<VehiclePhysics::VehicleWheel>& wheel : group.wheels)
                if (wheel)
                    (void)wheel->SetSpringRate(wheel->springRate() +
                                               (group.toSpring - wheel->springRate()) * 0.4f);
        }
        SetSpringRate(group);
        group.currentSpring = first->springRate();
    }
    if (instant) {
        for (const SpringSetting& group : springs)
            for (const Ref<VehiclePhysics::VehicleWheel>& wheel : group.wheels) {
                // A target of 0 leaves the group as it is. The damper rate is derived from the
                // spring rate, so it is written second.
                if (!wheel || group.toSpring == 0.0f) continue;
                (void)wheel->SetSpringRate(group.toSpring);
                SetDamperRate(*wheel, group.isRear);
            }
        bumpTimer = BumpDelay;
        return;
    }
    springPercentage = 0.0f;
    isTrailerSpringUpdate = isTrailerUpdate;
    setSprings = true;
}

void WheelInfo::SetSpringRate(SpringSetting& group) {
    const float damper = Prefs::TruckDamper();
    const float a = lift ? (hasTrailer ? group.liftedTrailerSpring : group.liftedSpring)
                         : (hasTrailer ? group.trailerSpring : group.spring);
    group.toSpring = a;
    if (a != 0.0f) {
        const float w = springMultiplierCurve.Evaluate(1.0f - damper);
        const float f = hasTrailer ? (lifted ? group.liftedTrailerSpringRateMultiplier
                                             : group.springRateTrailerMultiplier)
                                   : (lifted ? group.liftedSpringRateMultiplier : group.springRateMultiplier);
        // With a = 60000, w = 0.5 and f = 0.2 the target is 60000 - 10000 = 50000.
        group.toSpring = a - 100000.0f * w * f;
    }
    const Ref<VehicleController> truck = GetComponent<VehicleController>();
    const Ref<TrailerController> trailer = truck ? truck->trailerController : Ref<TrailerController>();
    const float p = trailer ? trailer->truck5wheelPressure : 0.0f;
    // A pressure of 0 is skipped, or it would turn the target into 0. For p = 1.2 a rear group
    // gets 1.2 times its rate, or 1.32 times unless there are two or three groups; a group that is
    // not rear on a two-group truck gets 1.2 * 0.8 = 0.96 times.
    if (hasTrailer && p != 0.0f) {
        const std::size_t groups = springs.size();
        if (group.isRear) {
            group.toSpring *= p;
            if (groups != 2 && groups != 3) group.toSpring *= 1.1f;
        } else if (groups == 2) {
            group.toSpring *= p * (2.0f - p);
        }
    }
    // At rest the raised axle is placed here, up to 0.05 higher with a low damper setting; during
    // a move Blend places it.
    if (group.liftable && lift && !setAxle) {
        liftedY = orgLiftedY + (1.0f - damper) * 0.05f;
        PlaceWheelsAt(group, liftedY);
    }
}

// Reads the wheel's present spring rate, so the spring has to be set first. At 60000 on a rear
// wheel without a trailer, with multipliers from 0.5 to 1.5 and a damper of 0.5, the result is
// 6000 * 1.0 = 6000.
void WheelInfo::SetDamperRate(VehiclePhysics::VehicleWheel& wheel, bool isRear) const {
    const float d = hasTrailer ? 15.0f : (isRear ? 10.0f : 14.0f);
    const float m = hasTrailer ? maxDamperTrailerMultiplier : maxDamperMultiplier;
    (void)wheel.SetDamperRate(
        wheel.springRate() / d *
        (minDamperMultiplier + (m - minDamperMultiplier) * Mathf::Clamp01(Prefs::TruckDamper())));
}

void WheelInfo::Update() {
    if (bumpTimer >= 0.0f) {
        bumpTimer -= Time::deltaTime();
        if (bumpTimer < 0.0f) {
            if (const Ref<VehicleAudio> audio = Audio()) {
                audio->minBumpVolume = 0.2f;
                audio->maxBumpVolume = 0.7f;
            }
        }
    }
    if (setSprings) Blend();
}

void WheelInfo::Blend() {
    // About ten seconds at r = 2 for a normal update; a coupled trailer settles quicker.
    const float r = isTrailerSpringUpdate ? (hasTrailer ? 0.2f : 1.5f) : 2.0f;
    springPercentage += (1.0f - springPercentage) * Mathf::Clamp01(Time::deltaTime() / r);
    // Each frame covers only part of what is left, so the value is snapped to 1 near the end;
    // otherwise the finishing steps below would be put off.
    if (springPercentage >= 0.995f) springPercentage = 1.0f;
    const float e = Mathf::Clamp01(springCurve.Evaluate(springPercentage));
    for (const SpringSetting& group : springs) {
        if (group.toSpring == 0.0f) continue;
        for (const Ref<VehiclePhysics::VehicleWheel>& wheel : group.wheels) {
            if (!wheel) continue;
            (void)wheel->SetSpringRate(group.currentSpring + (group.toSpring - group.currentSpring) * e);
            SetDamperRate(*wheel, group.isRear);
        }
        // With landedY 0, liftedY 0.2 and e 0.25, a rising axle stands at 0.05 and a falling one
        // at 0.15.
        if (setAxle && group.liftable)
            PlaceWheelsAt(group,
                          lift ? landedY + (liftedY - landedY) * e : liftedY + (landedY - liftedY) * e);
        if (setAxle && group.liftedAnchor != 0.0f) {
            const float anchor = lift ? 0.5f + (group.liftedAnchor - 0.5f) * e
                                      : group.liftedAnchor + (0.5f - group.liftedAnchor) * e;
            for (const Ref<VehiclePhysics::VehicleWheel>& wheel : group.wheels)
                if (wheel) (void)wheel->SetSuspensionAnchor(anchor);
        }
    }
    if (springPercentage < 1.0f) return;
    setSprings = false;
    bumpTimer = BumpDelay;
    if (setAxle) {
        SetLiftSound(false);
        // With a trailer the button stays off when the liftable group is the last one.
        if (const Ref<Button> button = LiftButton(); button && !(isTaglift && hasTrailer))
            button->SetInteractable(true);
        setAxle = false;
        lifted = !lifted;
    }
}

void WheelInfo::LiftAxleChanged(std::optional<bool> isTrailerLift) {
    // A second request during a move is dropped, since lifted still holds the old position.
    if (setAxle) return;
    if (const Ref<Button> button = LiftButton()) button->SetInteractable(false);
    SetLiftSound(true);
    lift = !lifted;
    MuteBumps();
    setAxle = true;
    // TrailerConnectionChange passes true and runs its own update next; an empty value or false
    // updates here.
    if (isTrailerLift != true) UpdateSprings(false, false);
}

void WheelInfo::TrailerConnectionChange(bool connect) {
    // Set first, as the spring, damper and blend choices read it.
    hasTrailer = connect;
    // A raised last axle is sent down before the update, so lift already says lowered when the
    // springs are worked out.
    if (isTaglift && lifted) LiftAxleChanged(true);
    UpdateSprings(true, false);
}

// toSpring, currentSpring and liftedAnchor are not registered, because they are worked out at run
// time.
void WheelInfo::SpringSetting::Reflect(TypeBuilder<SpringSetting>& type) {
    type.Field("liftable", &SpringSetting::liftable)
        .Field("isRear", &SpringSetting::isRear)
        .Field("spring", &SpringSetting::spring)
        .Field("liftedSpring", &SpringSetting::liftedSpring)
        .Field("trailerSpring", &SpringSetting::trailerSpring)
        .Field("liftedTrailerSpring", &SpringSetting::liftedTrailerSpring)
        .Field("springRateMultiplier", &SpringSetting::springRateMultiplier)
        .Field("springRateTrailerMultiplier", &SpringSetting::springRateTrailerMultiplier)
        .Field("liftedSpringRateMultiplier", &SpringSetting::liftedSpringRateMultiplier)
        .Field("liftedTrailerSpringRateMultiplier", &SpringSetting::liftedTrailerSpringRateMultiplier)
        .Field("wheels", &SpringSetting::wheels);
}

void WheelInfo::Reflect(TypeBuilder<WheelInfo>& type) {
    type.Base<Behaviour>()
        .Field("springCurve", &WheelInfo::springCurve)
        .Field("springMultiplierCurve", &WheelInfo::springMultiplierCurve)
        .Field("minDamperMultiplier", &WheelInfo::minDamperMultiplier)
        .Field("maxDamperMultiplier", &WheelInfo::maxDamperMultiplier)
        .Field("maxDamperTrailerMultiplier", &WheelInfo::maxDamperTrailerMultiplier)
        .Field("springs", &WheelInfo::springs);
}

}  // namespace Orvex
