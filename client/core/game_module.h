#pragma once
// The stand-in of the client's Game slot. The progress store itself (GameClient::GameModule) is
// game code (game/progress) that the client knows only by name; the game layer installs it with
// Client::SetGameModuleFactory. Until then the slot holds this placeholder, a component on the
// client's object that finishes its start at once.

#include "client/core/base_module.h"
#include "platform/scene/component.h"

namespace GameClient {

class PlaceholderGameModule : public Engine::Component, public BaseModule {
public:
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
