/*
 * Holds the one process-wide game-center link in a function-local static: SetGameCenterLink
 * replaces it and GameCenterLink hands out shared ownership of it, falling back to a single null
 * object so that callers can use the result without testing it first.
 */
#include "client/core/game_center_link.h"

namespace GameClient {

namespace {
class NullGameCenterLink final : public IGameCenterLink {
public:
  std::string CheckUpdateURL() const override { return {}; }
  std::string FeedBackURL() const override { return {}; }
  Engine::Signal<const VelPlugin::Data::Json::JObjectPtr&>& OnConfigInited() override { return never_; }

private:
  Engine::Signal<const VelPlugin::Data::Json::JObjectPtr&> never_;
};

std::shared_ptr<IGameCenterLink>& Installed() {
  static std::shared_ptr<IGameCenterLink> link;
  return link;
}
} // namespace

std::shared_ptr<IGameCenterLink> GameCenterLink() {
  static const std::shared_ptr<IGameCenterLink> null = std::make_shared<NullGameCenterLink>();
  const auto& link = Installed();
  return link ? link : null;
}

void SetGameCenterLink(std::shared_ptr<IGameCenterLink> link) { Installed() = std::move(link); }

} // namespace GameClient
