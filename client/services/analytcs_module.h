#pragma once
// The analytics module (the name is spelled so): starts the game-center client and forwards analytics events
// to the native layer. For now a module that finishes its start at once.

#include "client/core/base_module.h"

namespace GameClient {

class AnalytcsModule : public BaseModule {
public:
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
