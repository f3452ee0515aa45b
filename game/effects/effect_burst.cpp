/*
 * Translates the burst's data into particle system settings on waking, then polls that system
 * every frame until nothing is left alive and the object can go.
 */
#include "game/effects/effect_burst.h"

#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

#include <algorithm>

namespace FX {

PARKLINE_REGISTER_COMPONENT(EffectBurst, "EffectBurst", Engine::Component) {}

void EffectBurst::OnWake() {
  Engine::ParticleSystem* ps = GetComponent<Engine::ParticleSystem>();
  if (!ps) ps = &GetObject().AddComponent<Engine::ParticleSystem>();
  particles_ = Engine::Ref<Engine::ParticleSystem>(ps);

  Engine::ParticleSystem::Settings s;
  // A zero or negative duration becomes 0.01 s; the particle limit below uses this corrected
  // value.
  s.duration = std::max(duration, 0.01f);
  s.looping = false;
  s.playOnWake = false;
  s.startLifetime = std::max(lifetime, 0.0f);
  s.startSpeed = speed;
  s.startSize = size;
  s.startColor = color;
  s.gravityModifier = gravity;
  s.emissionRate = std::max(rate, 0.0f);
  // Room for the burst, one cycle of steady emission and one spare: count 20, rate 30 and duration
  // 0.5 give 20 + 15 + 1 = 36.
  s.maxParticles = std::max(count, 0) + int(std::max(rate, 0.0f) * s.duration) + 1;
  if (count > 0) s.bursts.push_back({0.0f, count});
  s.shape = sphere ? Engine::ParticleSystem::Shape::Sphere : Engine::ParticleSystem::Shape::Cone;
  s.coneAngle = coneAngle;
  s.space = worldSpace ? Engine::ParticleSystem::SimulationSpace::World
                       : Engine::ParticleSystem::SimulationSpace::Local;
  // The system may have started with its defaults when it was added: begin afresh with these.
  ps->Stop(true);
  ps->SetSettings(std::move(s));
  ps->Play();
}

bool EffectBurst::Outermost() const {
  // Starts at the parent, so a burst never finds itself; one any number of levels up counts.
  for (const Engine::SceneObject* o = GetObject().ParentObject(); o; o = o->ParentObject())
    if (o->GetComponent<EffectBurst>()) return false;
  return true;
}

void EffectBurst::OnFrame() {
  if (finished_) return;
  const Engine::ParticleSystem* ps = particles_.Get();
  if (ps && ps->IsAlive(true)) return;
  // Set first, so removal is requested at most once. A particle system that is gone also ends the
  // burst here.
  finished_ = true;
  if (Outermost() && !GetObject().IsBeingDestroyed()) GetWorld().Destroy(GetObject());
}

} // namespace FX
