/*
 * Takes one client from creation to teardown. Create puts the component on its object, and Init
 * fills modList and walks it as an asynchronous chain that ends in Finish. The same list drives
 * Ready, and later Destroy from OnDestroy, so creation order is the order of each phase. The
 * factories for the last two slots are static and outlive a client, so a restart uses them again.
 */
#include "client/core/client.h"

#include "client/core/async_ext.h"
#include "client/core/client_event.h"
#include "client/core/game_module.h"
#include "client/core/persistent_object.h"
#include "client/core/rewards_module.h"
#include "client/native/native_module.h"
#include "client/services/ads_module.h"
#include "client/services/analytcs_module.h"
#include "client/services/iap_module.h"
#include "client/services/login_module.h"
#include "client/services/notification_module.h"
#include "client/services/word_filter_module.h"
#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace GameClient {

Engine::Ref<Client> Client::_ins;

Client* Client::Ins() { return _ins.Get(); }

bool Client::IsInited() {
  const Client* client = Ins();
  return client && client->inited_;
}

Client* Client::Create() {
  Engine::World* world = Engine::World::Current();
  if (!world) {
    Engine::Log::Error("Client.Create: there is no current World");
    return nullptr;
  }
  Client& client = CreatePersistent<Client>(*world, "Client");
  // Set only after CreatePersistent returns, so code that runs during the creation does not yet
  // find this client through Ins().
  _ins = Engine::Ref<Client>(client);
  return &client;
}

void Client::OnWake() { Config = ClientConfig::Load(); }

void Client::Init(Action cb) {
  if (initCalled_) {
    Engine::Log::Error("Client.Init: this client has already been started");
    return;
  }
  // Set before any module exists and not cleared again, so a start-up that failed cannot be
  // retried on the same client.
  initCalled_ = true;
  Engine::Log::Info("客户端开始初始化");

  // All slots are filled before the first Init runs, so a module can already reach the ones behind
  // it in the list, though those have not started.
  AddModule(Native);
  AddModule(Event);
  AddModule(Ads);
  AddModule(Analytcs);
  AddModule(Login);
  AddModule(IAP);
  AddModule(Notification);
  AddModule(WordFilter);
  AddGameModule();
  AddRewardsModule();

  // The chain may go on frames later (a module waiting for the native layer or the network);
  // by then this client may be gone.
  const Engine::Ref<Client> self(this);
  AsyncExt::ForEachAsync<BaseModule*>(
      modList,
      [self](BaseModule* const& module, AsyncExt::Next next) {
        // Returning without calling next ends the chain: no further Init runs, and Finish is not
        // reached.
        if (!self) return;
        // A module that throws stops the start-up here; the exception is logged.
        Engine::Guard([&] { module->Init(std::move(next)); });
      },
      [self, cb = std::move(cb)] {
        if (Client* client = self.Get()) client->Finish(cb);
      });
}

Client::GameModuleFactory& Client::GameFactory() {
  static GameModuleFactory factory;
  return factory;
}

void Client::SetGameModuleFactory(GameModuleFactory factory) { GameFactory() = std::move(factory); }

void Client::AddGameModule() {
  if (const GameModuleFactory factory = GameFactory()) {
    BaseModule* module = nullptr;
    Engine::Guard([&] { module = &factory(*this); });
    if (module) {
      modList.push_back(module);
      return;
    }
    // The factory may have set Game before it threw; the reset keeps Game empty while the
    // placeholder holds the slot.
    Game.Reset();
  }
  modList.push_back(&GetObject().AddComponent<PlaceholderGameModule>());
}

Client::RewardsModuleFactory& Client::RewardsFactory() {
  static RewardsModuleFactory factory;
  return factory;
}

void Client::SetRewardsModuleFactory(RewardsModuleFactory factory) { RewardsFactory() = std::move(factory); }

void Client::AddRewardsModule() {
  std::unique_ptr<BaseModule> module;
  if (const RewardsModuleFactory factory = RewardsFactory()) Engine::Guard([&] { module = factory(*this); });
  if (!module) {
    // A factory that set Rewards and then threw or returned null could otherwise leave a pointer
    // to a module that is gone.
    Rewards = nullptr;
    module = std::make_unique<PlaceholderRewardsModule>();
  }
  modList.push_back(module.get());
  ownedModules_.push_back(std::move(module));
}

void Client::Finish(const Action& cb) {
  // Any exception (a module's Ready, the caller's callback) is logged and leaves Inited false.
  Engine::Guard([&] {
    for (BaseModule* module : modList) module->Ready();
    Engine::Log::Info("客户端初始化结束");
    if (cb) cb();
    inited_ = true;
  });
}

void Client::RestartGame() {
  Engine::World& world = GetWorld();
  Engine::SceneManager& scenes = world.Scenes();
  for (int i = 0; i < scenes.LoadedSceneCount(); ++i)
    for (Engine::SceneObject* root : scenes.GetSceneAt(i).RootObjects()) world.Destroy(*root);
  Destroy();
  scenes.LoadScene("Menu");
}

void Client::Destroy() { GetWorld().Destroy(GetObject()); }

// modList is complete before the chain starts, so after a start-up that stopped halfway this also
// reaches modules whose Init never ran.
void Client::OnDestroy() {
  // Each module's Destroy on its own, so one failing module does not keep the others (or the
  // clearing of Ins) from running.
  for (BaseModule* module : modList) Engine::Guard([&] { module->Destroy(); });
  // Create may already have put a newer client in _ins; comparing handles leaves that one in
  // place.
  if (_ins.GetHandle() == Engine::Ref<Client>(this).GetHandle()) _ins.Reset();
}

void Client::OnAppPause(bool paused) {
  if (!IsInited() || !Notification) return;
  if (paused)
    Notification->Register();
  else
    Notification->Clean();
}

} // namespace GameClient
