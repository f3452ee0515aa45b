#pragma once
// A short particle burst that ends itself: when it wakes it sets up (or adds) the object's particle
// system as one non-looping burst and plays it; once neither it nor the particle systems below it
// have anything left alive, it destroys its object. A burst on an object under another burst is
// ended by that outer one. Effect templates are built from these. Main thread only.

#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <memory>

namespace Engine {
class ParticleSystem;
}

namespace FX {

class EffectBurst : public Engine::Component {
public:
  // ---- data ----
  // Particles emitted at once when it starts.
  int count = 20;
  // Seconds of the emission cycle (a steady rate emits during it).
  float duration = 0.2f;
  // Particles per second during the cycle, besides the burst.
  float rate = 0.0f;
  // Seconds each particle lives.
  float lifetime = 0.6f;
  // Units per second at emission.
  float speed = 3.0f;
  // World units across.
  float size = 0.3f;
  Engine::Color color = Engine::Color::White();
  // Times 9.81 units/s^2 downwards.
  float gravity = 0.0f;
  // Emits in every direction instead of in a cone around the object's up.
  bool sphere = false;
  float coneAngle = 25.0f;
  // Particles stay where they were emitted instead of moving with the object.
  bool worldSpace = false;

  // Whether the burst is over (the object is then on its way out).
  bool Finished() const { return finished_; }

  void OnWake() override;
  void OnFrame() override;
  std::unique_ptr<Engine::Component> Clone() const override {
    return std::unique_ptr<EffectBurst>(new EffectBurst(*this));
  }

  EffectBurst() = default;

  BOOST_DESCRIBE_CLASS(EffectBurst, (Engine::Component),
                       (count, duration, rate, lifetime, speed, size, color, gravity, sphere, coneAngle,
                        worldSpace),
                       (), ())

protected:
  EffectBurst(const EffectBurst& other)
      : Engine::Component(other), count(other.count), duration(other.duration), rate(other.rate),
        lifetime(other.lifetime), speed(other.speed), size(other.size), color(other.color),
        gravity(other.gravity), sphere(other.sphere), coneAngle(other.coneAngle),
        worldSpace(other.worldSpace) {}

private:
  bool Outermost() const;

  Engine::Ref<Engine::ParticleSystem> particles_;
  bool finished_ = false;
};
PARKLINE_REFLECT_DECLARE(EffectBurst);

} // namespace FX
