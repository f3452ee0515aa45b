#pragma once
// The forklift: removes Limit obstacles, crashes on Fixed ones, pushes through Move ones; never
// needed for the win. Its route ends in End; on its own spot it ends at once, without a glide.

#include "game/car/car_base.h"

namespace Game::Car {

class ForkliftCar : public CarBase {
public:
  void StartMove() override;
  bool IsForklift() const override { return true; }

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnContactEnter(const Engine::Contact& contact) override;

  BOOST_DESCRIBE_CLASS(ForkliftCar, (CarBase), (), (), ())
};
PARKLINE_REFLECT_DECLARE(ForkliftCar);

} // namespace Game::Car
