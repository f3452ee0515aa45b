#pragma once
// The placeholder of the client's Rewards slot, used when no rewards catalogue is installed (see
// Client::SetRewardsModuleFactory): it finishes its start at once.

#include "client/core/base_module.h"

namespace GameClient {

class PlaceholderRewardsModule : public BaseModule {
public:
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
