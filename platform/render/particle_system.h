#pragma once
// Simple particle effects: particles emitted from the object (a burst list and a steady rate),
// flying with a start speed, pulled by gravity, living a fixed lifetime. Simulated on the CPU once
// per frame in the per-frame stage; the GPU backend draws them as camera-facing billboards.
// Random draws come from the engine's random source (Random::Default()) in a fixed order, so a
// seeded source gives the same effect every run.
//
// Playback: Play starts (or resumes) emission; a looping system emits until stopped, a non-looping
// one for `duration` seconds, after which it stops by itself once its last particle has died.
// Stop ends emission (the particles live on unless cleared). IsAlive is true while it emits or any
// particle lives (also in child systems, unless told otherwise).
// Main thread only.

#include "platform/core/math.h"
#include "platform/render/renderer.h"

#include <memory>
#include <span>
#include <vector>

namespace Engine {

struct Particle {
  Vector3 position; // in the simulation space
  Vector3 velocity; // units per second, same space
  Color color;
  float size = 1.0f;     // world units across
  float lifetime = 1.0f; // seconds it lives in total
  float age = 0.0f;      // seconds lived
};

class ParticleSystem : public Renderer {
public:
  struct Burst {
    float time = 0.0f; // seconds into each cycle
    int count = 30;
  };
  enum class Shape : std::uint8_t {
    Cone,   // around the object's up (+y), within coneAngle degrees of it
    Sphere, // in every direction
  };
  enum class SimulationSpace : std::uint8_t {
    Local, // particles move with the object
    World, // particles stay where they were emitted
  };

  struct Settings {
    float duration = 5.0f; // seconds per cycle (at least 0.01)
    bool looping = true;
    bool playOnWake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    float gravityModifier = 0.0f; // times 9.81 units/s^2 downwards (world -y)
    int maxParticles = 1000;      // limited to 0..MaxParticlesLimit
    float emissionRate = 10.0f;   // particles per second
    std::vector<Burst> bursts;
    Shape shape = Shape::Cone;
    float coneAngle = 25.0f;
    SimulationSpace space = SimulationSpace::Local;
    bool useUnscaledTime = false;
  };
  static constexpr int MaxParticlesLimit = 100000;
  static constexpr float Gravity = 9.81f;

  ParticleSystem() = default;

  Settings& GetSettings() { return settings_; }
  const Settings& GetSettings() const { return settings_; }
  void SetSettings(Settings settings) { settings_ = std::move(settings); }

  // Starts emitting from the beginning of a cycle; resumes a paused system; nothing when playing.
  void Play();
  // Ends emission; clear also removes the living particles.
  void Stop(bool clear = false);
  // Freezes the simulation until Play.
  void Pause();
  void Clear() { particles_.clear(); }
  // Emits count particles now (also when not playing), within maxParticles.
  void Emit(int count);
  // Advances by seconds (what the per-frame step calls with the frame's delta).
  void Simulate(float seconds);

  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && emitting_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsAlive(bool withChildren = true) const;
  // Seconds into the current cycle.
  float Time() const { return time_; }
  int ParticleCount() const { return int(particles_.size()); }
  std::span<const Particle> Particles() const { return particles_; }

  std::shared_ptr<Material> DefaultMaterial() const override;
  // Around the particles, in the simulation space.
  Bounds LocalBounds() const override { return bounds_; }
  Bounds WorldBounds() const override;
  bool GetDraw(RendererDraw& out) override;
  std::unique_ptr<Component> Clone() const override;

  void OnWake() override;
  void OnFrame() override;

protected:
  ParticleSystem(const ParticleSystem& other) : Renderer(other), settings_(other.settings_) {}

private:
  void EmitOne();
  void UpdateBounds();
  int MaxParticles() const;

  Settings settings_;
  std::vector<Particle> particles_;
  Bounds bounds_;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f; // fraction of a particle owed by the steady rate
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
};

} // namespace Engine
