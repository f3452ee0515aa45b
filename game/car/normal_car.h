#pragma once
// The ordinary car: must park on its own spot for the win; crashes on cars, walls and obstacles.

#include "game/car/car_base.h"

namespace Game::Car {

class NormalCar : public CarBase {
public:
  void OnContactEnter(const Engine::Contact& contact) override;

  BOOST_DESCRIBE_CLASS(NormalCar, (CarBase), (), (), ())
};
PARKLINE_REFLECT_DECLARE(NormalCar);

} // namespace Game::Car
