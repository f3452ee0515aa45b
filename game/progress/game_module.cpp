/*
 * Keeps the player's progress in EncryptedPrefs and lets the level, the screens and the adverts
 * work on it. AddCoin, UseKey, RealGetCoin and their like end in SetCoin or SetKey, which store
 * the value and then notify listeners, while pickups of the running attempt wait in plain counters
 * until they are added. Decoration changes go through ChangeVariable, which needs the scene
 * references that RefreshVariableObj collects first. Screens are reached through Hooks and adverts
 * through the client's ads module, with these calls wrapped in Engine::Guard.
 */
#include "game/progress/game_module.h"

#include "client/core/client.h"
#include "client/core/client_config.h"
#include "client/core/persistent_object.h"
#include "client/services/ads_module.h"
#include "client/services/iap_module.h"
#include "game/rewards/reward_catalogue.h"
#include "game/seams/seams.h"
#include "library/json/json_node.h"
#include "library/localization/localized_util.h"
#include "library/resources/uresources.h"
#include "library/security/encrypted_prefs.h"
#include "platform/core/log.h"
#include "platform/reflection/registry.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/guard.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

#include <array>
#include <climits>
#include <utility>

namespace GameClient {

namespace {

using VelPlugin::Security::EncryptedPrefs;

constexpr std::string_view CoinKey = "Coin";
constexpr std::string_view KeyKey = "Key";
constexpr std::string_view LevelKey = "Level";
constexpr std::string_view RePlayNumKey = "RePlayNum";
constexpr std::string_view SkinPathKey = "variableSkinPath";
constexpr std::string_view EndPathKey = "variableEndPath";

constexpr int DefaultCoin = 50;
constexpr std::string_view DefaultSkin = "Skin1";

// Sums that would pass the int range stop at its end.
int SaturatingAdd(int a, int b) {
  // The sum is formed in long long because signed int overflow is undefined. INT_MAX + 2 is
  // therefore computed exactly and then cut back to INT_MAX.
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// Saved and applied decoration names count only when they name an item of that kind in the
// rewards catalogue.
bool IsCatalogueItem(RewardType type, std::string_view path) {
  return FindCatalogueItem(type, path) != nullptr;
}

// The object named name among root and its active descendants, depth first; nullptr when none.
Engine::SceneObject* FindInAllChild(Engine::SceneObject& root, std::string_view name) {
  if (root.Name() == name) return &root;
  for (Engine::Transform* child : root.GetTransform().Children()) {
    Engine::SceneObject& object = child->GetObject();
    // An inactive or dying child hides its whole subtree from the search. The root's own state is
    // not tested, so an inactive root can still be returned.
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) continue;
    if (Engine::SceneObject* found = FindInAllChild(object, name)) return found;
  }
  return nullptr;
}

// The picture type is registered by the window build's image loaders; a headless run has none,
// and so no skin pictures.
std::shared_ptr<Engine::Texture2D> LoadTexture(const std::string& path) {
  const Engine::Reflection::TypeInfo* type = Engine::Reflection::FindType("Texture2D");
  if (!type) return nullptr;
  const VelPlugin::Update::Asset asset = VelPlugin::Update::UResources::Load(path, *type);
  // static_pointer_cast checks nothing at run time, so the asset's type has to be confirmed before
  // the cast.
  if (!asset.Is(*type)) return nullptr;
  return std::static_pointer_cast<Engine::Texture2D>(asset.Object);
}

// The text is looked up only when a toast hook is installed.
void ShowTip(std::string_view textKey) {
  const GameModuleHooks& hooks = GameModule::Hooks();
  if (hooks.showTip) {
    const std::string text = LocalizedUtil::T(textKey);
    Engine::Guard([&] { hooks.showTip(text); });
  }
}

// The client's ads module; nullptr without a client or before its modules exist.
AdsModule* AdsBridge() {
  Client* client = Client::Ins();
  return client ? client->Ads : nullptr;
}

// Runs an ads call; a failing call (no native layer, unknown function) is logged, never thrown.
template <class F> bool CallAds(F&& call) { return Engine::Guard(std::forward<F>(call)); }

} // namespace

GameModuleHooks& GameModule::Hooks() {
  // Built on the first call, so the hooks can be installed from any start-up code regardless of
  // initialisation order. Callers share this one object and see later assignments to it.
  static GameModuleHooks hooks;
  return hooks;
}

// ---- module ----

void GameModule::Init(Action cb) {
  carPool = Engine::Ref<BrimUtility::Pool>(CreatePersistent<BrimUtility::Pool>(GetWorld(), "CarPool"));
  // The pointer form of any_cast yields nullptr for another payload type, so an event with no
  // arguments or an unexpected first one is ignored instead of throwing.
  payResults_ = IAPModule::EventOnPayResult.Connect([this](ClientEvent&, const EventArgs& args) {
    if (!args.empty())
      if (const auto* goods = std::any_cast<VelPlugin::Data::Json::JArrayPtr>(&args[0])) OnPayResult(*goods);
  });
  // Called last, so the callback already finds the pool made and the purchase handler connected.
  if (cb) cb();
}

// ---- saved values ----

int GameModule::Coin() const { return EncryptedPrefs::GetInt(CoinKey, DefaultCoin); }

void GameModule::SetCoin(int value) {
  // Stored before the event is raised, because listeners that call Coin() read the preferences
  // again and must find the new value.
  EncryptedPrefs::SetInt(CoinKey, value);
  EventOnRefreshCoinKey.Trigger();
}

int GameModule::Key() const { return EncryptedPrefs::GetInt(KeyKey, 0); }

void GameModule::SetKey(int value) {
  // Only the upper end is limited here; UseKey keeps the count from going below zero by checking
  // the balance first.
  if (value > KEY_LIMIT) {
    Engine::Log::Info("钥匙已满");
    value = KEY_LIMIT;
  }
  EncryptedPrefs::SetInt(KeyKey, value);
  EventOnRefreshCoinKey.Trigger();
}

int GameModule::Level() const { return EncryptedPrefs::GetInt(LevelKey, 1); }
void GameModule::SetLevel(int value) { EncryptedPrefs::SetInt(LevelKey, value); }

int GameModule::RePlayNum() const { return EncryptedPrefs::GetInt(RePlayNumKey, 0); }
void GameModule::SetRePlayNum(int value) { EncryptedPrefs::SetInt(RePlayNumKey, value); }

std::string GameModule::variableSkinPath() const {
  std::string path = EncryptedPrefs::GetString(SkinPathKey, DefaultSkin);
  // The name is checked at each read and the saved value is left alone, so a name that is absent
  // from the catalogue reads as the default without being overwritten.
  return IsCatalogueItem(RewardType::Skin, path) ? path : std::string(DefaultSkin);
}
void GameModule::SetVariableSkinPath(std::string_view path) { EncryptedPrefs::SetString(SkinPathKey, path); }

std::string GameModule::variableEndPath() const {
  std::string path = EncryptedPrefs::GetString(EndPathKey);
  return IsCatalogueItem(RewardType::Park, path) ? path : std::string();
}
void GameModule::SetVariableEndPath(std::string_view path) { EncryptedPrefs::SetString(EndPathKey, path); }

// ---- coins and keys ----

void GameModule::AddCoin(int num) {
  if (num < 0) {
    Engine::Log::Error("增加金币数量有误");
    return;
  }
  // With 50 coins held, AddCoin(2) stores 52. Zero is accepted and still raises the event through
  // SetCoin.
  SetCoin(SaturatingAdd(Coin(), num));
}

bool GameModule::UseCoin(int num) {
  if (num < 0) {
    Engine::Log::Error("使用金币数量有误");
    return false;
  }
  const int coin = Coin();
  // Nothing is written when the balance is too small: with 50 coins, UseCoin(60) returns false and
  // leaves 50, while UseCoin(30) stores 20.
  if (coin < num) return false;
  SetCoin(coin - num);
  return true;
}

void GameModule::AddKey(int num) {
  if (num < 0) {
    Engine::Log::Error("增加钥匙数量有误");
    return;
  }
  // SetKey applies the cap after the sum: 2 held plus 5 gives 7, which is stored as 3, and the
  // surplus is lost.
  SetKey(SaturatingAdd(Key(), num));
}

bool GameModule::UseKey() { return UseKey(1); }

bool GameModule::UseKey(int num) {
  if (num < 0) {
    Engine::Log::Error("使用钥匙数量有误");
    return false;
  }
  const int key = Key();
  if (key < num) return false;
  SetKey(key - num);
  return true;
}

// ---- the attempt's pickups ----

void GameModule::GetTempCoin() {
  // Only the attempt's counter changes here. The saved coins stay untouched until RealGetCoin, so
  // ResetTempCoin can drop the pickups of a lost attempt.
  coinGetLastGame = SaturatingAdd(coinGetLastGame, 2);
  EventOnRefreshCoinKey.Trigger();
  Game::Seams::PlaySfx("Audio/EatCoin");
}

void GameModule::GetTempKey() {
  keyGetLastGame = SaturatingAdd(keyGetLastGame, 1);
  EventOnRefreshCoinKey.Trigger();
}

void GameModule::ResetTempCoin() {
  coinGetLastGame = 0;
  EventOnRefreshCoinKey.Trigger();
}

void GameModule::ResetTempKey() {
  keyGetLastGame = 0;
  EventOnRefreshCoinKey.Trigger();
}

// The counter is not cleared, so a second call before ResetTempCoin adds the same pickups again.
void GameModule::RealGetCoin() { SetCoin(SaturatingAdd(Coin(), coinGetLastGame)); }
// Goes through SetKey, so picked-up keys beyond KEY_LIMIT are dropped.
void GameModule::RealGetKey() { SetKey(SaturatingAdd(Key(), keyGetLastGame)); }

// ---- levels and gifts ----

void GameModule::EnterNextLevel() {
  int level = SaturatingAdd(Level(), 1);
  // LEVEL_MAX itself is still played: from 199 the player moves to 200, and from 200 the sum 201
  // wraps to level 1 and counts one more pass.
  if (level > LEVEL_MAX) {
    SetRePlayNum(SaturatingAdd(RePlayNum(), 1));
    level = 1;
  }
  SetLevel(level);
}

void GameModule::CheckGift() {
  // Counted before the configuration is looked up, so levels finished while it is unavailable
  // still count towards the next board.
  ++playerTimes;
  const Client* client = Client::Ins();
  if (!client || !client->Config) return;
  // The comparison is strict: with BigRewardShow at 3, the first three calls only count and the
  // fourth opens the board. The count restarts even when no hook is installed.
  if (playerTimes > client->Config->BigRewardShow) {
    if (const auto& show = Hooks().showBigRewardBoard) Engine::Guard([&] { show(); });
    playerTimes = 0;
  }
}

// ---- decorations ----

void GameModule::ChangeVariable(RewardType type, std::string_view Path) {
  switch (type) {
  case RewardType::Skin: {
    // The scene node is required before anything is saved, so a skin chosen while the level has no
    // background leaves the saved choice as it was.
    Engine::SceneObject* background = variableBG.Get();
    if (!background) {
      Engine::Log::Error("无法检索到皮肤节点");
      return;
    }
    if (!IsCatalogueItem(RewardType::Skin, Path)) {
      Engine::Log::Error("皮肤名称错误: " + std::string(Path));
      return;
    }
    std::shared_ptr<Engine::Texture2D> texture = LoadTexture("BG/" + std::string(Path));
    // The texture may be nullptr, and the hook has to accept that. The name is saved afterwards in
    // either case, so the choice survives a picture that could not be loaded.
    if (const auto& apply = Hooks().setSkinTexture) Engine::Guard([&] { apply(*background, texture); });
    SetVariableSkinPath(Path);
    break;
  }
  case RewardType::Park: {
    Engine::SceneObject* ends = variableEnd.Get();
    if (!ends) return;
    if (!IsCatalogueItem(RewardType::Park, Path)) {
      Engine::Log::Error("车位样式名称错误: " + std::string(Path));
      return;
    }
    // Saved before the atlas is asked for, so the choice is kept even when no sprite hook is
    // installed.
    SetVariableEndPath(Path);
    const auto& atlasSprite = Hooks().atlasSprite;
    // Without the shared atlas the spots keep what they show.
    if (!atlasSprite) return;
    std::shared_ptr<Engine::Sprite> sprite;
    Engine::Guard([&] { sprite = atlasSprite("UI", Path); });
    // Compared exactly with the names of scene objects, so a spelling changed here must change in
    // the level scenes too.
    static constexpr std::array<std::string_view, 4> spotNames{"BuleEnd", "GreenEnd", "YellowEnd", "RedEnd"};
    for (std::string_view name : spotNames) {
      Engine::SceneObject* spot = FindInAllChild(*ends, name);
      // The picture sits on the first child of the spot, so a spot that is missing, inactive or
      // childless is passed over and the others are still updated.
      if (!spot || spot->GetTransform().ChildCount() == 0) continue;
      Engine::SceneObject& style = spot->GetTransform().GetChild(0)->GetObject();
      if (auto* renderer = style.GetComponent<Engine::SpriteRenderer>()) renderer->SetSprite(sprite);
    }
    break;
  }
  case RewardType::Car:
    // Car models are applied by the cars themselves.
    if (!variableCar) Engine::Log::Error("无法检索到汽车节点");
    break;
  // Coin and Line end up here, as neither is a decoration that can be applied.
  default: Engine::Log::Error("装饰物类型错误"); break;
  }
}

void GameModule::RefreshVariableObj() {
  Engine::World& world = GetWorld();
  // The references must be renewed before the ChangeVariable calls below, which read them. A tag
  // that is not found clears its reference, so no object of the previous level lingers there.
  SetVariableCar(world.FindWithTag("VariableCar"));
  SetVariableEnd(world.FindWithTag("VariableEnd"));
  SetVariableBG(world.FindWithTag("VariableBG"));
  if (const std::string end = variableEndPath(); !end.empty()) ChangeVariable(RewardType::Park, end);
  // variableSkinPath falls back to the default skin, so there is always a name to apply, unlike
  // the spot style, which may be empty.
  ChangeVariable(RewardType::Skin, variableSkinPath());
}

// ---- ads ----

void GameModule::Ads_ShowVideo(Action finishCb, const std::string& placement, Action startCb) {
  AdsModule* ads = AdsBridge();
  bool ready = false;
  // The readiness is asked for the default placement, whichever one the video is shown for.
  if (ads) CallAds([&] { ready = ads->IsVideoReady(std::string()); });
  // ready can only become true through a non-null ads, so this return also protects the
  // ads->ShowVideo call at the end.
  if (!ready) {
    ShowTip("UI_GAMEMODULE_ADSSHOW_NOREADY");
    return;
  }
  // The callbacks are moved into the lambdas because the ads module may call them after this
  // function has returned.
  auto start = [startCb = std::move(startCb)](const VelPlugin::Data::Json::JObjectPtr&) {
    if (startCb) startCb();
  };
  auto finish = [finishCb = std::move(finishCb)](const VelPlugin::Data::Json::JObjectPtr& reply) {
    // Only a boolean true counts; a missing member, another kind or no reply at all is a failure.
    const bool succeeded = reply && reply["Status"]->GetBool().value_or(false);
    if (!succeeded) {
      ShowTip("UI_GAMEMODULE_ADSSHOW_FAIL");
      return;
    }
    if (finishCb) finishCb();
  };
  // An exception from this call is logged and shows no toast; the failure toast belongs to the
  // finish reply.
  CallAds([&] { ads->ShowVideo(placement, std::move(start), std::move(finish)); });
}

void GameModule::ShowInter(const std::string& placement, Action startCb, Action finishCb) {
  AdsModule* ads = AdsBridge();
  if (!ads) return;
  auto start = [startCb = std::move(startCb)](const VelPlugin::Data::Json::JObjectPtr&) {
    if (startCb) startCb();
  };
  // Unlike a rewarded video, the reply is not examined: finishCb runs whatever the outcome, since
  // no reward depends on it.
  auto finish = [finishCb = std::move(finishCb)](const VelPlugin::Data::Json::JObjectPtr&) {
    if (finishCb) finishCb();
  };
  CallAds([&] { ads->ShowInter(placement, std::move(start), std::move(finish)); });
}

void GameModule::Ads_ShowBannerAds() {
  if (IsNoADS) return;
  if (AdsModule* ads = AdsBridge()) CallAds([&] { ads->ShowBanner(std::string()); });
}

void GameModule::OnPayResult(const VelPlugin::Data::Json::JArrayPtr& goods) {
  if (goods) Engine::Log::Info("收到支付物品: " + goods->ToString());
}

void GameModule::Ads_HideBannerAds() {
  // IsNoADS is not consulted here, so a banner that was already showing when the flag was set can
  // still be taken down.
  if (AdsModule* ads = AdsBridge()) CallAds([&] { ads->HideBanner(); });
}

} // namespace GameClient
