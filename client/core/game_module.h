#pragma once
// The player's progress store, a module of the client that lives as a component on the client's
// object. For now it finishes its start at once.

#include "client/core/base_module.h"
#include "platform/scene/component.h"

namespace GameClient {

class GameModule : public Engine::Component, public BaseModule {
public:
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
