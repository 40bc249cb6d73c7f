/*
 * Checks how particle systems emit, age, stop and move their particles. NewSystem hands out a
 * stopped, empty system; the tests set its modules, call Play and step the engine clock with
 * Frames, so the expected counts follow from rate, time and lifetime. The module test steps the
 * system directly with Simulate instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
class Particles : public RenderTest {
protected:
    // A system that emits `rate` per second, particles living `lifetime` seconds, not yet playing.
    Ref<ParticleSystem> NewSystem(float rate, float lifetime) {
        auto ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
        // A system added to an active object starts playing by itself, so it is stopped and
        // emptied before the test sets its values.
        ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->emission.rateOverTime = rate;
        ps->main.startLifetime = lifetime;
        return ps;
    }
};
}  // namespace

TEST_F(Particles, EmissionFollowsTheGameClock) {
    struct Case {
        float rate;
        int frames;
        float frameSeconds;
        int expected;
        const char* why;
    };
    // In the second row each frame earns 10 x 0.025 = 0.25 of a particle. The fractions must add
    // up over four frames to give 1; dropping them would give 0.
    const Case cases[] = {
        {10.0f, 10, 0.1f, 10, "ten per second for one second"},
        {10.0f, 4, 0.025f, 1, "fractions carry over frames"},
        {3.0f, 30, 0.1f, 9, "three per second for three seconds"},
        {0.0f, 10, 0.1f, 0, "no rate, no particles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A lifetime of 100 seconds outlasts each case, so the count shows emission alone.
        auto ps = NewSystem(c.rate, 100.0f);
        ps->Play();
        Frames(c.frames, c.frameSeconds);
        EXPECT_EQ(ps->particleCount(), c.expected);
        // Destroyed here so that the next case does not tick this system as well.
        Object::DestroyImmediate(ps->gameObject());
    }
}

// At time scale 0, fifty frames neither add particles nor age the three that live. The ten frames
// after that cover 1 second, twice the lifetime, so the count settles at 10 x 0.5 = 5.
TEST_F(Particles, TimeScaleZeroFreezesEmissionAndAges) {
    auto ps = NewSystem(10.0f, 0.5f);
    ps->Play();
    Frames(3, 0.1f);
    ASSERT_EQ(ps->particleCount(), 3);
    Time::SetTimeScale(0.0f);
    Frames(50, 0.1f);
    EXPECT_EQ(ps->particleCount(), 3);
    Time::SetTimeScale(1.0f);
    Frames(10, 0.1f);
    EXPECT_EQ(ps->particleCount(), 5) << "steady state is rate x lifetime";
}

TEST_F(Particles, LifetimeCapAndEmitAndClear) {
    auto ps = NewSystem(0.0f, 1.0f);
    // The cap cuts an Emit short instead of refusing it: 3 + 10 stops at 5.
    ps->main.maxParticles = 5;
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3) << "Emit works without playing";
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Play();
    // Eleven frames make 1.1 seconds, which avoids a tie at exactly the 1 second lifetime.
    Frames(11, 0.1f);
    EXPECT_EQ(ps->particleCount(), 0) << "particles die after their lifetime";
    ps->Emit(2);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

// Emission ends at 1 second and the last particles die by about 1.5, so after 2 seconds nothing is
// left and the system no longer counts as playing.
TEST_F(Particles, NonLoopingSystemStopsAfterItsDurationAndItsParticles) {
    auto ps = NewSystem(10.0f, 0.5f);
    ps->main.loop = false;
    ps->main.duration = 1.0f;
    ps->Play();
    Frames(20, 0.1f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, StopKeepsLivingParticlesUntilTheyDie) {
    auto ps = NewSystem(10.0f, 0.5f);
    ps->Play();
    Frames(5, 0.1f);
    // A plain Stop ends emission only. The system still counts as playing until its last particle
    // dies, within the 0.6 seconds run below.
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    Frames(6, 0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, RateOverDistanceCountsMovement) {
    auto ps = NewSystem(0.0f, 100.0f);
    ps->emission.rateOverDistance = 2.0f;
    ps->Play();
    for (int i = 1; i <= 5; ++i) {
        // Moving before the tick gives each frame one unit of travel. The first step from the
        // origin counts too: 5 units x 2 per unit = 10.
        ps->transform()->SetPosition(Vector3(float(i), 0, 0));
        Engine::Tick(0.1f);
    }
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(Particles, PlayOnAwakeStartsWhenEnabled) {
    auto ps = GameObject::Create("Rain")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    auto quiet = GameObject::Create("Quiet");
    // The object must be inactive before the component is added, or the system would start at
    // once.
    quiet->SetActive(false);
    auto later = quiet->AddComponent<ParticleSystem>();
    EXPECT_FALSE(later->isPlaying());
    quiet->SetActive(true);
    EXPECT_TRUE(later->isPlaying());
}

TEST_F(Particles, TheVelocityAndNoiseModulesMoveParticles) {
    struct Case {
        bool velocity;
        bool noise;
        Vector3 expected;  // after one second, for a particle born at rest at the origin facing +z
        float tolerance;
        const char* why;
    };
    const Case cases[] = {
        {false, false, {0, 0, 2}, 1e-4f, "the start speed alone"},
        {true, false, {3, 0, 1}, 1e-4f, "half the start speed plus 3 along x"},
        {false, true, {0, 0, 2}, 0.5f, "noise drifts it by at most its strength per second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto ps = NewSystem(0.0f, 100.0f);
        // With no radius and no angle the particle starts at the origin and heads straight along
        // +z, so its path can be worked out exactly.
        ps->shape.radius = 0.0f;
        ps->shape.angle = 0.0f;
        ps->main.startSpeed = 2.0f;
        // The module values are the same in each case and only the enabled flags differ, so the
        // first case also shows that a disabled module does nothing. The modifier scales the start
        // speed but not the module's own x: z becomes 2 x 0.5 = 1 while x stays 3.
        ps->velocityOverLifetime.enabled = c.velocity;
        ps->velocityOverLifetime.x = 3.0f;
        ps->velocityOverLifetime.speedModifier = 0.5f;
        ps->noise.enabled = c.noise;
        ps->noise.strength = 0.5f;
        ps->Emit(1);
        // Fifty steps of 0.02 make the one second that the expected positions assume.
        for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);
        std::vector<ParticleSystem::Particle> out;
        ps->GetParticles(out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(out[0].position.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(out[0].position.y, c.expected.y, c.tolerance);
        EXPECT_NEAR(out[0].position.z, c.expected.z, c.tolerance);
        // The 0.5 tolerance would also pass if the noise did nothing, so this asks for a visible
        // shift as well.
        if (c.noise)
            EXPECT_GT((out[0].position - c.expected).Magnitude(), 0.01f) << "the noise moved it off its line";
        else
            EXPECT_NEAR(out[0].velocity.x, c.expected.x, 1e-4f) << "its velocity is the modules' sum";
    }
}
