#pragma once
// The client: the component on the persistent object "Client" that owns the configuration and the
// ten modules, starts the modules one after another, readies them and then reports to its caller.
// Everything else reaches it through Client::Ins().
//
//   Client* client = Client::Create();           // wakes: Config is loaded
//   client->Init([] { /* start-up finished */ });
//
// Start-up (Init): the modules are created in the order Native, Event, Ads, Analytcs, Login, IAP,
// Notification, WordFilter, Game, Rewards; their Init runs strictly one after another (a module
// that calls its callback from inside Init runs the next one nested in that call); then Ready on
// every module in the same order, "客户端初始化结束" is logged, the caller's callback runs, and only
// then IsInited() becomes true. An exception in a module's Init or Ready, or in the callback, is
// logged at exception level and stops the start-up there (IsInited() stays false). Main thread only.

#include "client/core/base_module.h"
#include "client/core/client_config.h"
#include "client/fwd.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace GameClient {

class Client : public Engine::Component {
public:
  // The running client: set by Create, cleared when that client's object is destroyed.
  static Client* Ins();
  // Creates the persistent object "Client" in the current World with the client on it and makes
  // it Ins(). nullptr (logged) without a current World.
  static Client* Create();
  // Ins() exists and has finished its start-up.
  static bool IsInited();

  // Start-up has finished (false until the very last step of Init).
  bool Inited() const { return inited_; }

  // The modules in creation order.
  std::vector<BaseModule*> modList;
  // Loaded when the component wakes.
  std::unique_ptr<ClientConfig> Config;

  NativeModule* Native = nullptr;
  EventModule* Event = nullptr;
  AdsModule* Ads = nullptr;
  AnalytcsModule* Analytcs = nullptr;
  LoginModule* Login = nullptr;
  IAPModule* IAP = nullptr;
  NotificationModule* Notification = nullptr;
  WordFilterModule* WordFilter = nullptr;
  // The progress store, a component on the client's object; none while the Game slot holds the
  // placeholder (no factory installed, see SetGameModuleFactory).
  Engine::Ref<GameModule> Game;
  // The rewards catalogue (game code, game/rewards); none while the slot holds the placeholder (no
  // factory installed, see SetRewardsModuleFactory).
  RewardsModule* Rewards = nullptr;

  // Creates the modules and starts them; cb (may be empty) runs once start-up has finished.
  // Called once per client; a second call is refused (logged).
  void Init(Action cb);
  // Destroys every root object of every loaded scene and the client, then loads "Menu".
  void RestartGame();
  // Destroys the client's object (at the end of the frame).
  void Destroy();

  // Makes the module of the Game slot: adds the progress store to client.GetObject(), sets
  // client.Game and returns the store. The game layer installs it before Init
  // (Game::InstallClientModules); it is kept for every later client (a restart). Without one (or
  // with one that throws, logged) the slot holds a PlaceholderGameModule that finishes at once.
  using GameModuleFactory = std::function<BaseModule&(Client& client)>;
  static void SetGameModuleFactory(GameModuleFactory factory);
  // Makes the module of the Rewards slot and sets client.Rewards; the client owns what it returns.
  // Installed, kept and guarded like the Game slot's factory; without one (or with one that throws
  // or returns nothing) the slot holds a PlaceholderRewardsModule.
  using RewardsModuleFactory = std::function<std::unique_ptr<BaseModule>(Client& client)>;
  static void SetRewardsModuleFactory(RewardsModuleFactory factory);

  // Creates a module of type Concrete (T itself by default), stores it in mod and appends it to
  // modList. Plain modules are owned by the client; component modules are added to its object.
  template <class T, class Concrete = T>
  requires(std::is_base_of_v<T, Concrete>&& std::is_base_of_v<BaseModule, Concrete> &&
           !std::is_base_of_v<Engine::Component, Concrete>) void AddModule(T*& mod) {
    auto owned = std::make_unique<Concrete>();
    mod = owned.get();
    modList.push_back(owned.get());
    ownedModules_.push_back(std::move(owned));
  }
  template <class T, class Concrete = T>
  requires(std::is_base_of_v<T, Concrete>&& std::is_base_of_v<BaseModule, Concrete>&&
               std::is_base_of_v<Engine::Component, Concrete>) void AddModule(Engine::Ref<T>& mod) {
    Concrete& component = GetObject().template AddComponent<Concrete>();
    mod = Engine::Ref<T>(static_cast<T*>(&component));
    modList.push_back(&component);
  }

  void OnWake() override;
  void OnDestroy() override;
  // Once started: a pause schedules the repeating notifications, a resume clears them.
  void OnAppPause(bool paused) override;

private:
  void Finish(const Action& cb);
  // The Game slot: the installed factory's module, else the placeholder.
  void AddGameModule();
  static GameModuleFactory& GameFactory();
  // The Rewards slot: the installed factory's module, else the placeholder.
  void AddRewardsModule();
  static RewardsModuleFactory& RewardsFactory();

  static Engine::Ref<Client> _ins; // reads as none once its object is destroyed
  std::vector<std::unique_ptr<BaseModule>> ownedModules_;
  bool inited_ = false;
  bool initCalled_ = false;
};

} // namespace GameClient
