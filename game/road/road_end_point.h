#pragma once
// A parking spot: its trigger collider is what a car must enter to park. It plays the park effect
// of its colour, and the level manager's spot rotation moves it and puts it back.

#include "game/car/car_types.h"
#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

namespace Game::Road {

class RoadEndPoint : public Engine::Component {
public:
  // World position when the spot woke.
  Engine::Vector3 initPoint;
  // The spot's colour (scene-set).
  Car::CarColor color = Car::CarColor::None;

  // "Effect_Park" + the colour letter at the spot; nothing for Fork or no colour.
  void PlayEff();
  // Back to where the spot stood when it woke.
  void ResetPOS();

  void OnWake() override;

  BOOST_DESCRIBE_CLASS(RoadEndPoint, (Engine::Component), (initPoint, color, PlayEff, ResetPOS), (), ())
};
PARKLINE_REFLECT_DECLARE(RoadEndPoint);

} // namespace Game::Road
