// Road signs' glow and animated props' steps, each beside a plain baseline in the same run.
// Budgets (CMakeLists.txt): SignGlow within 2x of BlockFloats; PropSteps within 1.5x of DirectPoses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "world/Rotator.h"
#include "world/TrafficSign.h"
#include "world/Transformer.h"

using namespace Orvex;

namespace {

// Both sign benchmarks report items as iterations times this count, so their items per second
// compare sign for sign.
constexpr int SignCount = 500;
constexpr int PropCount = 1000;  // half transformers, half rotators
constexpr float Step = 0.07f;

// Registers a small shader and returns one material for it, which LitSigns hands to all its signs.
// The _SignGlow float declared here is the property BlockFloats looks up by name, so the two
// spellings have to match.
Ref<Material> SignMaterial() {
    Shader::Definition definition;
    definition.name = "Bench/Sign";
    definition.properties = {{"_Color", 0, ShaderPropertyType::Color},
                             {"_MainTex", 0, ShaderPropertyType::Texture},
                             {"_SignGlow", 0, ShaderPropertyType::Float}};
    return Material::Create(Shader::Register(definition));
}

// Signs each lit by a beam a few metres away.
struct LitSigns {
    std::vector<Ref<TrafficSign>> signs;
    // Each sign's object stays inactive until its body, renderer, trigger collider and sign
    // component are attached, so activation happens with the whole set in place. The engine is
    // reset first, so objects of an earlier benchmark are not in the scene.
    LitSigns() {
        Engine::Reset();
        const Ref<Material> material = SignMaterial();
        for (int i = 0; i < SignCount; ++i) {
            const Ref<GameObject> object = GameObject::Create("Sign");
            object->SetActive(false);
            object->transform()->SetPosition({float(i) * 3.0f, 0, 0});
            object->AddComponent<Physics::Rigidbody>();
            object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
            object->AddComponent<Physics::MeshCollider>()->SetIsTrigger(true);
            const Ref<TrafficSign> sign = object->AddComponent<TrafficSign>();
            object->SetActive(true);
            const Ref<GameObject> beam = GameObject::Create("Beam");
            beam->SetTag(TrafficSign::HeadlightTag);
            // The beam shares its sign's x and stands 5 to 44 units away along z: sign 0 gets 5,
            // sign 39 gets 44, and sign 40 starts again at 5. The glow steps therefore run over a
            // spread of distances.
            beam->transform()->SetPosition({float(i) * 3.0f, 0, 5.0f + float(i % 40)});
            // The trigger handler is called by hand because no physics step runs in this fixture.
            // The beam already has its tag and position by then.
            sign->OnTriggerEnter(beam->AddComponent<Physics::BoxCollider>());
            signs.push_back(sign);
        }
    }
    ~LitSigns() { Engine::Reset(); }
};

// Calls GlowStep directly instead of ticking the engine, so the time holds the 500 steps and no
// other frame work. DoNotOptimize keeps the returned values from being discarded by the optimiser.
void SignGlow(benchmark::State& state) {
    LitSigns lit;
    for (auto _ : state)
        for (const Ref<TrafficSign>& sign : lit.signs) benchmark::DoNotOptimize(sign->GlowStep(Step));
    state.SetItemsProcessed(state.iterations() * SignCount);
}
BENCHMARK(SignGlow);

void BlockFloats(benchmark::State& state) {
    LitSigns lit;
    std::vector<Ref<MeshRenderer>> renderers;
    for (const Ref<TrafficSign>& sign : lit.signs) renderers.push_back(sign->mRenderer);
    // Resolved once, outside the timed loop, so the name lookup is not part of the baseline.
    const int id = Shader::PropertyToID("_SignGlow");
    MaterialPropertyBlock block;
    float value = 0.0f;
    for (auto _ : state)
        for (const Ref<MeshRenderer>& renderer : renderers) {
            // One block serves all the renderers, so each turn reads the current renderer's block
            // before changing the float and writing it back.
            renderer->GetPropertyBlock(block);
            block.SetFloat(id, value += 0.001f);
            renderer->SetPropertyBlock(block);
        }
    state.SetItemsProcessed(state.iterations() * SignCount);
}
BENCHMARK(BlockFloats);

// Visible props: bobbing transformers and spinning rotators.
struct VisibleProps {
    std::vector<Ref<Transformer>> transformers;
    std::vector<Ref<Rotator>> rotators;
    // Each turn makes one transformer and one rotator, so PropCount / 2 turns give 500 of each.
    // Nothing is rendered here, which is why the renderers are marked visible by hand.
    VisibleProps() {
        Engine::Reset();
        for (int i = 0; i < PropCount / 2; ++i) {
            const Ref<GameObject> bob = GameObject::Create("Bob");
            const Ref<MeshRenderer> renderer = bob->AddComponent<MeshRenderer>();
            renderer->SetVisibleByBackend(true);
            const Ref<Transformer> transformer = bob->AddComponent<Transformer>();
            Transformer::TransformerData entry;
            entry.renderer = renderer;
            entry.move = true;
            entry.rotate = true;
            transformer->renderers.push_back(entry);
            // Called after the entry has been added, so initialisation sees the renderer and its
            // move and rotate flags.
            transformer->Initialize();
            transformers.push_back(transformer);

            const Ref<GameObject> fan = GameObject::Create("Fan");
            fan->AddComponent<MeshRenderer>()->SetVisibleByBackend(true);
            const Ref<Rotator> rotator = fan->AddComponent<Rotator>();
            rotator->rotationAxis = Utils::EngineAxis::Y;
            rotator->UpdateAxis();
            rotators.push_back(rotator);
        }
    }
    ~VisibleProps() { Engine::Reset(); }
};

// The transformers receive a running time that grows by 0.03 per iteration, while the rotators'
// step takes no time argument. One iteration counts as 1000 items, as in DirectPoses.
void PropSteps(benchmark::State& state) {
    VisibleProps props;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.03f;
        for (const Ref<Transformer>& transformer : props.transformers) transformer->Step(t);
        for (const Ref<Rotator>& rotator : props.rotators) rotator->Step();
    }
    state.SetItemsProcessed(state.iterations() * PropCount);
}
BENCHMARK(PropSteps);

void DirectPoses(benchmark::State& state) {
    VisibleProps props;
    std::vector<Ref<Transform>> bobs, fans;
    for (const Ref<Transformer>& transformer : props.transformers) bobs.push_back(transformer->transform());
    for (const Ref<Rotator>& rotator : props.rotators) fans.push_back(rotator->transform());
    // Fixed turns about Y for a time step of 0.03: 0.1 * 360 * 0.03 = 1.08 for the bobbing props
    // and 360 * 0.03 = 10.8 for the fans.
    const Vector3 turn(0, 0.1f * 360.0f * 0.03f, 0), spin(0, 360.0f * 0.03f, 0);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.03f;
        // The height swings between 0 and 0.2 and is worked out once per iteration for all the
        // bobs. On the first pass t is 0.03, so the lift is sin(0.045) * 0.2, about 0.009.
        const float lift = std::fabs(std::sin(1.5f * t)) * 0.2f;
        for (const Ref<Transform>& bob : bobs) {
            bob->Rotate(turn, Space::Self);
            bob->SetLocalPosition({0, lift, 0});
        }
        for (const Ref<Transform>& fan : fans) fan->Rotate(spin, Space::Self);
    }
    state.SetItemsProcessed(state.iterations() * PropCount);
}
BENCHMARK(DirectPoses);

}  // namespace

BENCHMARK_MAIN();
