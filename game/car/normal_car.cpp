/*
 * Turns a contact into a crash by the other object's layer alone, whatever components that object
 * carries.
 */
#include "game/car/normal_car.h"

#include "platform/scene/layers.h"

namespace Game::Car {

PARKLINE_REGISTER_COMPONENT(NormalCar, "NormalCar", CarBase) {}

void NormalCar::OnContactEnter(const Engine::Contact& contact) {
  // A car still waiting at its start is not crashed by being hit, and a crashed one does not crash
  // again.
  if (state == CarState::Init || state == CarState::Crash) return;
  const Engine::SceneObject* other = contact.object.Get();
  if (!other) return;
  const int layer = other->Layer();
  if (layer == Engine::LayerMask::NameToLayer("Car") || layer == Engine::LayerMask::NameToLayer("Wall") ||
      layer == Engine::LayerMask::NameToLayer("Obstacle")) {
    Crash(&contact);
    Raise(OnCarCrash);
  }
}

} // namespace Game::Car
