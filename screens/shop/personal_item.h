#pragma once
// The shop cell: shows one catalogue item, reveals it when it is unlocked and selects it on a click.
// The shop board lays the cells out and calls Init on each; the prize and shop boards call Filp on
// a locked one to unlock it. The item's unlock state is its saved flag `name` (an absent flag reads
// as unlocked for the first item of each kind only). Main thread only.

#include "game/progress/reward_type.h"
#include "platform/reflection/reflect.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

#include <memory>
#include <string>

class PersonalItem : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
  // The item, as in its catalogue entry.
  int index = 0;
  GameClient::RewardType type = GameClient::RewardType::Coin;
  std::string path;
  std::string name;
  // ---- template-set ----
  // Shows the item once it is unlocked (the template's picture until then).
  Engine::Ref<Engine::UI::Image> Icon;
  // Where the unlock effect plays.
  Engine::Ref<Engine::Transform> EffPot;
  // The item's sprite from the shared "UI" atlas (null when the atlas has none of that name).
  std::shared_ptr<Engine::Sprite> Img;

  // Reads the flag; writing saves it and refreshes the cell.
  bool isUnlock() const;
  void SetIsUnlock(bool unlocked);

  // Takes the item, finds its sprite in the "UI" atlas and refreshes the cell.
  void Init(int index, GameClient::RewardType type, std::string path, std::string name);
  // An unlocked item shows its sprite: a skin stretched to (1, 2, 1), the others at the sprite's
  // own size. A locked one keeps what it shows.
  void Refresh();
  // Unlocks a locked item with "Audio/BigRewardGet", its sprite and (but for a skin) the effect
  // "Effect_BoxOpen" at EffPot. An unlocked item is left alone.
  void Filp();

  // Selects an unlocked item: its kind's saved selection, the decoration or the level's car models,
  // then the shop's pictures. A locked item ignores the click.
  void OnPointerClick(Engine::UI::PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(PersonalItem, (Engine::Component),
                       (index, type, path, name, Icon, EffPot, Refresh, Filp), (), ())

private:
  void ShowImg();
};
PARKLINE_REFLECT_DECLARE(PersonalItem);
