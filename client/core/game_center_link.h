#pragma once
// What the client configuration reads from the game-center client: its two addresses and its
// remote-configuration announcements. The game-center client installs itself here; until it does,
// the null link answers with empty addresses and never announces anything. Main thread only.

#include "platform/core/signal.h"
#include "library/json/json_node.h"

#include <memory>
#include <string>

namespace GameClient {

class IGameCenterLink {
public:
  virtual ~IGameCenterLink() = default;
  // The update-check address.
  virtual std::string CheckUpdateURL() const = 0;
  // The feedback page with the app id, device id and current account id as they are now.
  virtual std::string FeedBackURL() const = 0;
  // Raised with the remote configuration after every start and every upload reply that carries it.
  virtual Engine::Signal<const VelPlugin::Data::Json::JObjectPtr&>& OnConfigInited() = 0;
};

// The installed link; the null link when none is (or nullptr was) installed.
std::shared_ptr<IGameCenterLink> GameCenterLink();
void SetGameCenterLink(std::shared_ptr<IGameCenterLink> link);

} // namespace GameClient
