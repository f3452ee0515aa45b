/*
 * Registers a factory that adds the store as a component of the client's object and points
 * client.Game at that same instance.
 */
#include "game/progress/client_modules.h"

#include "client/core/client.h"
#include "game/progress/game_module.h"
#include "platform/scene/scene_object.h"

namespace Game {

void InstallClientModules() {
  GameClient::Client::SetGameModuleFactory([](GameClient::Client& client) -> GameClient::BaseModule& {
    auto& store = client.GetObject().AddComponent<GameClient::GameModule>();
    client.Game = Engine::Ref<GameClient::GameModule>(store);
    return store;
  });
}

} // namespace Game
