/*
 * Builds one endless hand animation at start and then lets OnFrame freeze or run it according to
 * the level manager's state. The sequence is never rebuilt, so a return to Ready continues it from
 * where it stood.
 */
#include "game/camera/tutorial.h"

#include "game/level/game_manager.h"
#include "game/seams/seams.h"
#include "platform/scene/world.h"

namespace Game {

PARKLINE_REGISTER_COMPONENT(Tutorial, "Tutorial", Engine::Component) {}

void Tutorial::OnStart() {
  // Only during the first pass through the levels.
  if (const std::optional<int> replays = Seams::RePlayNum(); replays && *replays > 0)
    GetObject().SetActive(false);

  Engine::Transform* hand = Img.Get();
  if (hand && !Points.empty())
    if (const Engine::Transform* first = Points.front().Get()) hand->SetPosition(first->Position());

  mSequence = Engine::Sequence::Create(GetWorld());
  if (hand)
    for (const auto& ref : Points)
      if (const Engine::Transform* point = ref.Get())
        mSequence.Append(Engine::Tween::Move(*hand, point->Position(), 1.0f));
  // Auto-kill is off so the sequence stays usable; OnDestroy must therefore end it, also because
  // this callback captures the component.
  mSequence.AppendCallback([this] { ShowHand(true); })
      .SetAutoKill(false)
      .SetLoops(-1, Engine::LoopMode::Restart)
      .SetTarget(GetObject());
}

void Tutorial::OnFrame() {
  const GameManager* manager = GameManager::Ins();
  if (!manager || !Seams::RePlayNum()) {
    ShowHand(false);
    mSequence.SetTimeScale(0.0f);
    return;
  }
  switch (manager->state) {
  case GameState::Ready:
    ShowMarker(true);
    ShowHand(true);
    mSequence.SetTimeScale(1.0f);
    break;
  case GameState::Playing:
    mSequence.SetTimeScale(0.0f);
    ShowMarker(false);
    ShowHand(false);
    break;
  case GameState::End:
    ShowHand(false);
    mSequence.SetTimeScale(0.0f);
    break;
  // Before the level is ready, the hand, marker and time scale stay as they are.
  case GameState::Init: break;
  }
}

void Tutorial::OnDestroy() {
  mSequence.SetAutoKill(true);
  mSequence.Kill();
}

void Tutorial::ShowHand(bool shown) {
  if (Engine::Transform* hand = Img.Get()) hand->GetObject().SetActive(shown);
}

void Tutorial::ShowMarker(bool shown) {
  if (Engine::SceneObject* marker = PointImg.Get()) marker->SetActive(shown);
}

} // namespace Game
