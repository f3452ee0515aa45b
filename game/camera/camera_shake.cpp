/*
 * ShakeFor only stores the request; the next OnLateFrame starts the timer routine and moves the
 * camera to a new random offset every late frame until that routine clears startShake.
 */
#include "game/camera/camera_shake.h"

#include "platform/core/random.h"
#include "platform/scene/transform.h"

namespace Game {

PARKLINE_REGISTER_COMPONENT(CameraShake, "CameraShake", Engine::Component) {}

namespace {
// Uniform inside the unit sphere.
Engine::Vector3 InsideUnitSphere() {
  Engine::Random& random = Engine::Random::Default();
  for (;;) {
    const Engine::Vector3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
    // Points in the cube's corners are drawn again, which keeps the spread even.
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}
} // namespace

void CameraShake::ShakeFor(float a, float b) {
  if (startShake) return;
  seconds = a;
  quake = b;
  started = true;
  startShake = true;
}

void CameraShake::OnStart() { camPOS = GetTransform().LocalPosition(); }

void CameraShake::OnLateFrame() {
  // Measured from the rest position, not the current one, so offsets never add up.
  if (startShake) GetTransform().SetLocalPosition(camPOS + InsideUnitSphere() * quake);
  if (started) {
    StartRoutine(ShakeTimer());
    started = false;
  }
}

Engine::Routine CameraShake::ShakeTimer() {
  co_await Engine::WaitSeconds(seconds);
  startShake = false;
  GetTransform().SetLocalPosition(camPOS);
}

} // namespace Game
