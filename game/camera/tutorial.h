#pragma once
// The tutorial hand: loops over a few points of the level to show where to draw, while the level
// waits for input, during the player's first pass through the levels only. Without a level manager
// or a client the hand stays hidden. Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

#include <vector>

namespace Game {

class Tutorial : public Engine::Component {
public:
  // ---- scene-set ----
  // The hand picture.
  Engine::Ref<Engine::Transform> Img;
  // A marker shown with the hand.
  Engine::Ref<Engine::SceneObject> PointImg;
  // The points the hand visits, in order.
  std::vector<Engine::Ref<Engine::Transform>> Points;

  // The hand's loop: a 1 s move to each point, then the hand is shown; restarts without end.
  Engine::Sequence mSequence;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(Tutorial, (Engine::Component), (Img, PointImg, Points), (), ())

private:
  void ShowHand(bool shown);
  void ShowMarker(bool shown);
};
PARKLINE_REFLECT_DECLARE(Tutorial);

} // namespace Game
