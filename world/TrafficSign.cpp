/*
 * Drives a sign's glow in headlight beams and lets it be knocked loose by the player or traffic.
 * Awake gathers the three components and marks the sign broken if one is missing, which turns the
 * trigger handling off. A headlight entering the trigger records the beam and starts a coroutine
 * that calls GlowStep until the glow has faded out. OnTriggerExit merely clears `entered`, and the
 * running coroutine then does the fading. The brightness source is shared by all signs, while the
 * glow state belongs to each one.
 */
#include "world/TrafficSign.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "foundation/Utils.h"
#include "world/WorldTrafficRole.h"

namespace Orvex {

namespace {

// Built on first use, so a source can be set during static initialisation, whatever the order.
std::function<float()>& ReflectionSource() {
    static std::function<float()> source;
    return source;
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

void TrafficSign::SetReflectionIntensitySource(std::function<float()> source) {
    ReflectionSource() = std::move(source);
}

float TrafficSign::ReflectionIntensity() {
    // The test comes first because calling an empty std::function throws.
    return ReflectionSource() ? ReflectionSource()() : 0.0f;
}

float TrafficSign::TargetGlow(float r, float distanceSquared, float maxDistanceSquared) {
    // The ceiling is 2.5 up to brightness 1, falls to 0 at 2 and rises again beyond it. With r =
    // 1.5 it is 1.25; at 1750 of 7000 squared metres the glow is then 1.25 * 0.75 = 0.9375.
    const float ceiling = 2.5f * std::min(std::fabs(2.0f - r), 1.0f);
    return std::clamp(ceiling * (1.0f - distanceSquared / maxDistanceSquared), 0.0f, 4.0f);
}

TrafficSign::TrafficSign() {
    // The beams' tag and the traffic's, so that scenes and vehicles can carry them.
    Tags::Add(HeadlightTag);
    Tags::Add(DefaultTrafficVehicleTag);
}

void TrafficSign::Awake() {
    body = gameObject()->GetComponent<Physics::Rigidbody>();
    mRenderer = gameObject()->GetComponent<MeshRenderer>();
    meshCollider = gameObject()->GetComponent<Physics::MeshCollider>();
    if (!body || !mRenderer || !meshCollider) {
        broken = true;
        Debug::LogError(
            "Traffic sign \"" + gameObject()->name() +
            "\" needs a rigid body, a mesh renderer and a mesh collider; it stays dark and still");
        return;
    }
    // Kinematic keeps the sign standing until OnTriggerEnter hands it to the physics.
    body->SetIsKinematic(true);
    body->SetMass(100.0f);
    body->SetInterpolation(Physics::RigidbodyInterpolation::Interpolate);
    body->SetCollisionDetectionMode(Physics::CollisionDetectionMode::ContinuousSpeculative);
}

void TrafficSign::OnEnable() {
    if (!broken && isInteractable && body) body->Sleep();
}

void TrafficSign::OnTriggerEnter(Ref<Physics::Collider> other) {
    if (broken || !other) return;
    const Ref<GameObject> object = other->gameObject();
    if (object->CompareTag(HeadlightTag)) {
        entered = true;
        update = true;
        colliderObject = other->transform();
        beamObject = object;
        const Ref<Material> material = mRenderer->sharedMaterial();
        const Ref<Shader> shader = material ? material->shader() : Ref<Shader>();
        // Index 2 is the shader's third property, hence the count check; WriteGlow writes the glow
        // to this id.
        matID = shader && shader->GetPropertyCount() > 2 ? shader->GetPropertyNameId(2) : 0;
        StartCoroutine(UpdateEmissive());
        return;
    }
    if (!isInteractable) return;
    // Fallback tags for a scene without traffic; otherwise the traffic role supplies both.
    std::string playerTag = "Player";
    std::string trafficTag = DefaultTrafficVehicleTag;
    if (const Ref<WorldTrafficRole> traffic = FindInstance<WorldTrafficRole>()) {
        playerTag = traffic->tagsAndLayers().playerTag;
        trafficTag = traffic->trafficVehicleTag();
    }
    if (object->CompareTag(playerTag) || object->CompareTag(trafficTag)) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        // As a solid collider the mesh can land on things instead of passing through them.
        meshCollider->SetIsTrigger(false);
    }
}

void TrafficSign::OnTriggerExit(Ref<Physics::Collider> other) {
    if (other && other->gameObject()->CompareTag(HeadlightTag)) entered = false;
}

bool TrafficSign::GlowStep(float dt) {
    // Each handle is resolved once: this runs for every lit sign at every step.
    const GameObject* beam = beamObject.Get();
    const Transform* beamPose = colliderObject.Get();
    // A beam that is switched off or destroyed while inside also counts as gone, without waiting
    // for OnTriggerExit. Past this line `entered` guarantees that beamPose is not null.
    if (entered && (beam == nullptr || beamPose == nullptr || !beam->activeInHierarchy())) entered = false;
    if (entered) {
        closeness = (beamPose->position() - transform()->position()).SqrMagnitude();
        maxEmission = 2.5f * std::min(std::fabs(2.0f - ReflectionIntensity()), 1.0f);
        const float target = std::clamp(maxEmission * (1.0f - closeness / max), 0.0f, 4.0f);
        // Closes part of the gap to the target: 40% at dt = 0.01, all of it from dt = 0.025. The
        // clamp prevents overshoot on long frames.
        emissiveness += (target - emissiveness) * Clamp01(40.0f * dt);
        WriteGlow();
        return true;
    }
    // The fade is a repeated multiplication, so a cutoff ends it; clearing `update` stops the
    // coroutine and the last write leaves exactly 0.
    if (emissiveness < 0.01f) {
        emissiveness = 0.0f;
        update = false;
        WriteGlow();
        return false;
    }
    emissiveness *= 1.0f - Clamp01(50.0f * dt);
    WriteGlow();
    return true;
}

void TrafficSign::WriteGlow() {
    MeshRenderer* renderer = mRenderer.Get();
    if (renderer == nullptr) return;
    // Reading the block back first keeps the renderer's other overrides; the shared material
    // itself stays unchanged.
    renderer->GetPropertyBlock(_propBlock);
    _propBlock.SetFloat(matID, emissiveness);
    renderer->SetPropertyBlock(_propBlock);
}

Coroutine TrafficSign::UpdateEmissive() {
    while (update) {
        if (!GlowStep(Time::deltaTime())) break;
        co_await Utils::GetWaitFromPool(UPDATE_SPEED);
    }
}

void TrafficSign::Reflect(TypeBuilder<TrafficSign>& type) {
    type.Base<Behaviour>()
        .Field("isInteractable", &TrafficSign::isInteractable)
        .Field("max", &TrafficSign::max);
}

}  // namespace Orvex
