/*
 * Remembers where the spot stood at wake so that ResetPOS can return it there, and builds its park
 * effect's name from its colour.
 */
#include "game/road/road_end_point.h"

#include "game/level/game_manager.h"
#include "game/seams/seams.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <string>

namespace Game::Road {

PARKLINE_REGISTER_COMPONENT(RoadEndPoint, "RoadEndPoint", Engine::Component) {}

void RoadEndPoint::OnWake() {
  // Recorded before the manager learns of the spot, so initPoint is already set by then.
  initPoint = GetTransform().Position();
  if (GameManager* manager = GameManager::Ins()) manager->AddroadEndPoint(*this);
}

void RoadEndPoint::PlayEff() {
  const std::string_view letter = Car::ColorLetter(color);
  if (letter.empty()) return;
  std::string name = "Effect_Park";
  name += letter;
  Seams::PlayEffect(name, GetTransform().Position(), nullptr);
}

void RoadEndPoint::ResetPOS() { GetTransform().SetPosition(initPoint); }

} // namespace Game::Road
