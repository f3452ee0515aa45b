#pragma once
// Pads of a level: a fly pad lifts every car over its surroundings, a floor button lowers its wall
// while a forklift stands on it, a change-park pad rotates the parking spots on every entry.
// None of them registers with the level manager.

#include "game/props/props_base.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Game::Props {

class PropsFly : public PropsBase {
public:
  void PlayTriggerEffect() override {}
  void OnCarEnter(Car::CarBase& carBase) override;
  void ResetProps() override;

  BOOST_DESCRIBE_CLASS(PropsFly, (PropsBase), (), (), ())
};
PARKLINE_REFLECT_DECLARE(PropsFly);

class PropsBtnWall : public PropsBase {
public:
  // The wall that the button lowers (scene-set).
  Engine::Ref<Engine::SceneObject> wall;

  // Local heights of the wall, raised and lowered.
  static constexpr float RaisedHeight = 10.0f;
  static constexpr float LoweredHeight = -13.0f;

  void PlayTriggerEffect() override {}
  void OnCarEnter(Car::CarBase& carBase) override;
  void ResetProps() override {}

  void OnTriggerExit(Engine::Collider& other) override;

  BOOST_DESCRIBE_CLASS(PropsBtnWall, (PropsBase), (wall), (), ())

private:
  void MoveWall(float height, float moveSeconds, float shakeSeconds);
};
PARKLINE_REFLECT_DECLARE(PropsBtnWall);

class PropsChangePark : public PropsBase {
public:
  void PlayTriggerEffect() override {}
  void OnCarEnter(Car::CarBase& carBase) override;
  void ResetProps() override {}

  BOOST_DESCRIBE_CLASS(PropsChangePark, (PropsBase), (), (), ())
};
PARKLINE_REFLECT_DECLARE(PropsChangePark);

} // namespace Game::Props
