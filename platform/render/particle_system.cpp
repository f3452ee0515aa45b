/*
 * Runs a particle effect on the CPU. OnFrame hands the frame's delta to Simulate, which ages and
 * moves the living particles, emits new ones through Emit and EmitOne, and refreshes the bounds
 * that culling reads. Play, Stop and Pause mainly set flags that Simulate acts on at its next
 * call. Positions and velocities are stored in the space chosen in the settings, so changing that
 * setting while particles live reinterprets them.
 */
#include "platform/render/particle_system.h"

#include "platform/core/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// With a cycle of 0 seconds the emission loop would use up none of the frame and spin until the
// cycle limit.
constexpr float MinDuration = 0.01f;
// A frame longer than this many cycles only runs this many (a stall must not spin).
constexpr int MaxCyclesPerStep = 1000;
} // namespace

// The copy constructor takes over just the settings, so a clone starts stopped and without
// particles.
std::unique_ptr<Component> ParticleSystem::Clone() const {
  return std::unique_ptr<Component>(new ParticleSystem(*this));
}

std::shared_ptr<Material> ParticleSystem::DefaultMaterial() const {
  return Detail::BuiltInMaterial("Particles/Simple");
}

int ParticleSystem::MaxParticles() const { return std::clamp(settings_.maxParticles, 0, MaxParticlesLimit); }

void ParticleSystem::OnWake() {
  particles_.reserve(std::size_t(MaxParticles()));
  if (settings_.playOnWake) Play();
}

void ParticleSystem::OnFrame() {
  const Clock& clock = GetWorld().GetClock();
  Simulate(settings_.useUnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    return;
  }
  // A one-shot system whose emission has ended gets past this and starts a new cycle; particles
  // still in flight stay.
  if (playing_ && emitting_) return;
  particles_.reserve(std::size_t(MaxParticles()));
  playing_ = true;
  emitting_ = true;
  time_ = 0.0f;
  rateCarry_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  // Left set, this flag would make the next Play merely unpause and return without starting
  // emission.
  paused_ = false;
  if (clear) particles_.clear();
  UpdateBounds();
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if ((playing_ && emitting_) || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (const Transform* child : GetTransform().Children()) {
    std::vector<ParticleSystem*> systems;
    child->GetObject().GetComponentsInChildren(systems, true);
    for (const ParticleSystem* s : systems)
      if (s->IsAlive(false)) return true;
  }
  return false;
}

void ParticleSystem::Emit(int count) {
  // Particles beyond the cap are dropped, not owed for later; a negative count emits nothing.
  for (int i = 0; i < count && int(particles_.size()) < MaxParticles(); ++i) EmitOne();
  UpdateBounds();
}

void ParticleSystem::EmitOne() {
  Random& random = Random::Default();
  Vector3 dir;
  if (settings_.shape == Shape::Sphere) {
    // Uniform on the sphere: height uniform in -1..1, angle uniform round it.
    const float y = random.Range(-1.0f, 1.0f);
    const float a = random.Range(0.0f, 2.0f * Math::PI);
    // Radius of the circle at height y: 0.6 gives 0.8. The max keeps a rounding error from
    // reaching sqrt as a negative.
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    dir = {r * std::cos(a), y, r * std::sin(a)};
  } else {
    // 0 degrees sends particles straight up, 180 covers the whole sphere; 60 draws cosTheta from
    // 0.5 to 1.
    const float angle = Math::Deg2Rad(std::clamp(settings_.coneAngle, 0.0f, 180.0f));
    // Uniform over the cap of the cone: cos of the polar angle uniform between cos(angle) and 1.
    const float cosTheta = random.Range(std::cos(angle), 1.0f);
    const float a = random.Range(0.0f, 2.0f * Math::PI);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    dir = {sinTheta * std::cos(a), cosTheta, sinTheta * std::sin(a)};
  }
  Particle p;
  p.velocity = dir * settings_.startSpeed;
  // Local particles skip this, since the object's matrix is applied to them when they are drawn.
  if (settings_.space == SimulationSpace::World) {
    const Transform& t = GetTransform();
    p.position = t.Position();
    p.velocity = t.TransformDirection(p.velocity);
  }
  p.color = settings_.startColor;
  p.size = std::max(settings_.startSize, 0.0f);
  p.lifetime = std::max(settings_.startLifetime, 0.0f);
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative steps.
  if (paused_ || !(seconds > 0.0f)) return;

  // Existing particles first: they age and move; the ones past their lifetime go.
  Vector3 gravity{0.0f, -Gravity * settings_.gravityModifier, 0.0f};
  // Gravity points down in the world, so a rotated object needs it turned into its own axes.
  if (settings_.space == SimulationSpace::Local) gravity = GetTransform().InverseTransformDirection(gravity);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged in this
      // pass. Particle order is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
    ++i;
  }

  // Then this frame's emission, cycle by cycle.
  const float duration = std::max(settings_.duration, MinDuration);
  float remaining = seconds;
  for (int cycles = 0; playing_ && emitting_ && remaining > 0.0f && cycles < MaxCyclesPerStep;) {
    // A step ends at the cycle's end at the latest: with duration 1 and time_ 0.9, a frame of 0.3
    // runs as 0.1 and then 0.2 of the next cycle.
    const float step = std::min(remaining, duration - time_);
    const float from = time_, to = time_ + step;
    // The window includes its start but not its end, so a burst on a step border fires once, and
    // one at exactly the duration does not fire.
    for (const Burst& b : settings_.bursts)
      if (b.time >= from && b.time < to) Emit(b.count);
    // At 10 per second and steps of 0.016 the carry grows by 0.16; the seventh step reaches 1.12,
    // emits one and keeps 0.12.
    rateCarry_ += std::max(settings_.emissionRate, 0.0f) * step;
    const int due = int(rateCarry_);
    rateCarry_ -= float(due);
    Emit(due);
    time_ = to;
    remaining -= step;
    if (time_ >= duration) {
      ++cycles;
      if (settings_.looping) {
        time_ = 0.0f;
      } else {
        time_ = duration;
        emitting_ = false;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false; // a finished single cycle
  UpdateBounds();
}

void ParticleSystem::UpdateBounds() {
  if (particles_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a particle and not from zero keeps the origin out of the box.
  Vector3 lo = particles_[0].position, hi = lo;
  for (const Particle& p : particles_) {
    const Vector3 h{p.size * 0.5f, p.size * 0.5f, p.size * 0.5f};
    lo = Vector3::Min(lo, p.position - h);
    hi = Vector3::Max(hi, p.position + h);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

Bounds ParticleSystem::WorldBounds() const {
  return settings_.space == SimulationSpace::World ? bounds_ : Renderer::WorldBounds();
}

bool ParticleSystem::GetDraw(RendererDraw& out) {
  if (particles_.empty()) return false;
  out = RendererDraw{};
  out.particles = this;
  out.worldSpace = settings_.space == SimulationSpace::World;
  return true;
}

} // namespace Engine
