/*
 * Runs particle systems in a world stepped by hand, so the expected counts follow from frame time,
 * rate, burst times and lifetime. Make() sets a system up before it wakes and starts playing;
 * Step() then advances emission, motion and ageing together. Random values come from a generator
 * with a fixed seed that the fixture installs for the length of a test. Playing, emitting and
 * alive are separate states, and several tests check the moments when they differ.
 */
#include "platform/render/particle_system.h"

#include "platform/core/random.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

constexpr float Dt = 0.02f;

class ParticleTest : public Testing::RenderFixture {
protected:
  // The build scope closes as this returns, so the caller gets a system that has already woken
  // with these settings.
  ParticleSystem& Make(ParticleSystem::Settings settings, const std::string& name = "fx") {
    World::BuildScope scope(world); // settings in place before it wakes
    auto& ps = world.CreateObject(name).AddComponent<ParticleSystem>();
    ps.SetSettings(std::move(settings));
    return ps;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(Dt);
  }

  Random random{1234};
  // Declared after the generator it refers to, so it is destroyed first.
  Random::Scope randomScope{random};
};

// With a rate of zero, the burst at time 0 is the only source of particles, so counts are exact.
ParticleSystem::Settings OneBurst(int count, float lifetime) {
  ParticleSystem::Settings s;
  s.looping = false;
  s.duration = 0.5f;
  s.emissionRate = 0.0f;
  s.bursts = {{0.0f, count}};
  s.startLifetime = lifetime;
  return s;
}

TEST_F(ParticleTest, ABurstFinishesAndTheSystemDies) {
  ParticleSystem& ps = Make(OneBurst(12, 1.0f));
  EXPECT_TRUE(ps.IsPlaying()); // plays when it wakes
  EXPECT_TRUE(ps.IsAlive());
  Step(1);
  EXPECT_EQ(ps.ParticleCount(), 12);
  Step(30); // 0.62 s: emission over, particles still live
  EXPECT_FALSE(ps.IsEmitting());
  EXPECT_TRUE(ps.IsAlive());
  EXPECT_EQ(ps.ParticleCount(), 12);
  // 56 frames make 1.12 s. The system then stops playing by itself, with no call to Stop().
  Step(25); // past the 1 s lifetime
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleTest, SteadyRateEmitsItsShareEachFrame) {
  ParticleSystem::Settings s;
  s.emissionRate = 100.0f; // 2 per 0.02 s frame
  s.startLifetime = 10.0f;
  s.duration = 1.0f;
  ParticleSystem& ps = Make(s);
  // 10 frames x 2 = 20, and 60 frames x 2 = 120. The 10 s lifetime keeps particles from expiring
  // and lowering the count.
  Step(10);
  EXPECT_EQ(ps.ParticleCount(), 20);
  Step(50); // looping past the cycle end keeps emitting
  EXPECT_EQ(ps.ParticleCount(), 120);
  EXPECT_TRUE(ps.IsEmitting());
}

TEST_F(ParticleTest, BurstsRepeatEveryCycleWhenLooping) {
  ParticleSystem::Settings s = OneBurst(5, 10.0f);
  s.looping = true;
  s.bursts.push_back({0.25f, 1});
  ParticleSystem& ps = Make(s);
  Step(1);
  EXPECT_EQ(ps.ParticleCount(), 5);
  // The steps end a little after the burst times, so rounding in the summed frame time cannot
  // decide the result.
  Step(13); // 0.28 s
  EXPECT_EQ(ps.ParticleCount(), 6);
  Step(25); // 0.78 s: the second cycle began at 0.5 s
  // Two full cycles of 5 + 1: bursts at 0, 0.25, 0.5 and 0.75 s, with no particle old enough to
  // die.
  EXPECT_EQ(ps.ParticleCount(), 12);
}

TEST_F(ParticleTest, StopEndsEmissionAndClearRemovesTheParticles) {
  ParticleSystem::Settings s;
  s.emissionRate = 50.0f;
  s.startLifetime = 0.5f;
  ParticleSystem& ps = Make(s);
  Step(10);
  const int count = ps.ParticleCount();
  ASSERT_GT(count, 0);
  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_TRUE(ps.IsAlive()); // the particles live on
  Step(1);
  EXPECT_LE(ps.ParticleCount(), count);
  // 31 frames after the stop are 0.62 s, longer than the 0.5 s lifetime, so even the youngest
  // particle is gone.
  Step(30);
  EXPECT_FALSE(ps.IsAlive());

  ps.Play();
  Step(5);
  ASSERT_GT(ps.ParticleCount(), 0);
  // Passing true also removes the live particles, at once and without a further step.
  ps.Stop(true);
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, PauseFreezesTheSimulation) {
  ParticleSystem& ps = Make(OneBurst(3, 1.0f));
  Step(1);
  const Vector3 before = ps.Particles()[0].position;
  ps.Pause();
  Step(10);
  // Exact equality is meant: a paused system must not move its particles at all.
  EXPECT_EQ(ps.Particles()[0].position, before);
  EXPECT_FALSE(ps.IsEmitting());
  ps.Play();
  Step(1);
  EXPECT_NE(ps.Particles()[0].position, before);
}

TEST_F(ParticleTest, GravityAndSpeedMoveTheParticles) {
  ParticleSystem::Settings s = OneBurst(1, 5.0f);
  s.startSpeed = 0.0f;
  s.gravityModifier = 1.0f;
  ParticleSystem& ps = Make(s);
  Step(1); // emitted at the end of this frame's step
  Step(50);
  const Particle& p = ps.Particles()[0];
  // Starting from rest, 50 steps of 0.02 s add up to one second of gravity. The frame that emitted
  // the particle adds nothing, or the speed would be one step too high.
  EXPECT_NEAR(p.velocity.y, -ParticleSystem::Gravity * 1.0f, 1e-3f);
  EXPECT_LT(p.position.y, -4.5f);
  EXPECT_NEAR(p.position.x, 0.0f, 1e-6f);

  ParticleSystem::Settings up = OneBurst(20, 5.0f);
  up.startSpeed = 2.0f;
  up.coneAngle = 10.0f;
  ParticleSystem& cone = Make(up, "cone");
  // After a single step the particles still have their emission velocity. The angle is measured
  // from the cone's axis, so 10 degrees is the half-width of the cone.
  Step(1);
  for (const Particle& q : cone.Particles()) {
    EXPECT_NEAR(q.velocity.Magnitude(), 2.0f, 1e-4f);
    EXPECT_GE(Vector3::Angle(q.velocity, Vector3::Up()), 0.0f);
    EXPECT_LE(Vector3::Angle(q.velocity, Vector3::Up()), 10.0f + 1e-3f);
  }
}

TEST_F(ParticleTest, SameSeedSameEffect) {
  auto run = [this](std::uint32_t seed) {
    // Seeded before Make(), because the system starts playing as soon as it wakes.
    random.InitState(seed);
    ParticleSystem::Settings s = OneBurst(8, 2.0f);
    s.shape = ParticleSystem::Shape::Sphere;
    ParticleSystem& ps = Make(s);
    Step(5);
    std::vector<Vector3> positions;
    for (const Particle& p : ps.Particles()) positions.push_back(p.position);
    // Positions are copied out first. Destroying the system keeps it from running on beside the
    // one of the next run.
    world.Destroy(ps.GetObject());
    return positions;
  };
  const auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
  ParticleSystem::Settings s = OneBurst(500, 5.0f);
  s.maxParticles = 40;
  ParticleSystem& ps = Make(s);
  Step(1);
  // The burst of 500 is cut to the 40 that fit, and Emit() on a full system adds none.
  EXPECT_EQ(ps.ParticleCount(), 40);
  ps.Emit(10);
  EXPECT_EQ(ps.ParticleCount(), 40);
}

TEST_F(ParticleTest, AliveWhileAChildSystemLives) {
  // The parent emits nothing, so only its child can keep it alive. IsAlive(false) asks about the
  // system alone; the default includes child systems.
  ParticleSystem& parent = Make(OneBurst(0, 0.1f), "parent");
  ParticleSystem* child = nullptr;
  {
    World::BuildScope scope(world);
    SceneObject& childObject = world.CreateObject("child", &parent.GetTransform());
    child = &childObject.AddComponent<ParticleSystem>();
    child->SetSettings(OneBurst(3, 2.0f));
  }
  Step(40); // 0.8 s: the parent's cycle is over, the child's particles live
  EXPECT_FALSE(parent.IsAlive(false));
  EXPECT_TRUE(parent.IsAlive());
  // 115 frames are 2.3 s, past the 2 s lifetime of the child's burst.
  Step(75);
  EXPECT_FALSE(child->IsAlive());
  EXPECT_FALSE(parent.IsAlive());
}

} // namespace
} // namespace Engine
