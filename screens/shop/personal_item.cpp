/*
 * Drives one shop tile: a stored flag under the item's name says whether it is unlocked, and a
 * click on an unlocked tile makes it the current skin, park or car. Init has to run first, because
 * the index, type, path and name it sets steer the rest. The flag is not cached in the object;
 * each check reads EncryptedPrefs again.
 */
#include "screens/shop/personal_item.h"

#include "game/game.h"
#include "game/level/game_manager.h"
#include "game/progress/game_module.h"
#include "game/rewards/rewards_module.h"
#include "game/seams/seams.h"
#include "library/resources/uresources.h"
#include "library/security/encrypted_prefs.h"
#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "screens/screens.h"
#include "ui/framework/atlas.h"

#include <utility>

using GameClient::RewardType;
using VelPlugin::Security::EncryptedPrefs;

namespace {

void RefreshShopPictures() {
  if (const auto& refresh = GameClient::RewardsModule::Hooks().refreshPersonalBoard)
    Engine::Guard([&] { refresh(); });
}

} // namespace

// index == 1 is the default for a name with nothing stored, so item 1 starts unlocked while item 2
// stays locked until its flag is written.
bool PersonalItem::isUnlock() const { return EncryptedPrefs::GetBool(name, index == 1); }

void PersonalItem::SetIsUnlock(bool unlocked) {
  EncryptedPrefs::SetBool(name, unlocked);
  Refresh();
}

void PersonalItem::Init(int itemIndex, RewardType itemType, std::string itemPath, std::string itemName) {
  index = itemIndex;
  type = itemType;
  path = std::move(itemPath);
  name = std::move(itemName);
  // Cleared first so that a reused tile does not keep its former item's picture when the atlas
  // cannot be loaded.
  Img = nullptr;
  if (const auto atlas = VelPlugin::Update::UResources::Load<VelUI::Atlas>("UI"))
    Img = atlas->GetSprite(path);
  if (!Img) Engine::Log::Error("图集UI中没有图片: " + path);
  Refresh();
}

void PersonalItem::Refresh() {
  if (isUnlock()) ShowImg();
}

void PersonalItem::ShowImg() {
  Engine::UI::Image* icon = Icon.Get();
  if (!icon) return;
  icon->SetSprite(Img);
  if (type == RewardType::Skin)
    icon->GetTransform().SetLocalScale({1, 2, 1});
  else
    icon->SetNativeSize();
}

void PersonalItem::Filp() {
  // An unlocked tile returns here, so the sound and the effect belong to the moment of unlocking
  // and do not replay.
  if (isUnlock()) return;
  Game::Seams::PlaySfx("Audio/BigRewardGet");
  EncryptedPrefs::SetBool(name, true);
  ShowImg();
  if (type == RewardType::Skin) return;
  if (const Engine::Transform* at = EffPot.Get())
    Game::Seams::PlayEffect("Effect_BoxOpen", at->Position(), nullptr);
}

void PersonalItem::OnPointerClick(Engine::UI::PointerEventData&) {
  if (!isUnlock()) return;
  GameClient::RewardsModule* rewards = Game::RewardsCatalogue();
  switch (type) {
  case RewardType::Skin:
    // The catalogue takes the choice as an index and the progress store takes it as a path; if one
    // is missing, the other is still updated.
    if (rewards) rewards->SetNowSkinIndex(index);
    if (GameClient::GameModule* store = Game::ProgressStore()) store->ChangeVariable(RewardType::Skin, path);
    RefreshShopPictures();
    break;
  case RewardType::Park:
    if (rewards) rewards->SetNowParkIndex(index);
    if (GameClient::GameModule* store = Game::ProgressStore()) store->ChangeVariable(RewardType::Park, path);
    RefreshShopPictures();
    break;
  case RewardType::Car:
    // Choosing the current car again ends here, which spares a needless RefreshMod and redraw.
    if (!rewards || rewards->nowCarIndex() == index) return;
    rewards->SetNowCarIndex(index);
    // The shop also opens outside a level.
    if (Game::GameManager* manager = Game::GameManager::Ins()) manager->RefreshMod();
    RefreshShopPictures();
    break;
  default: Engine::Log::Error("对应类型错误"); break;
  }
}

PARKLINE_REGISTER_COMPONENT(PersonalItem, "PersonalItem", Engine::Component) {
  type.Property("isUnlock", &PersonalItem::isUnlock, &PersonalItem::SetIsUnlock);
  type.Method("Init", &PersonalItem::Init);
}

namespace Screens {
void RegisterShopTypes() { Engine::Reflection::Register<PersonalItem>(); }
} // namespace Screens
