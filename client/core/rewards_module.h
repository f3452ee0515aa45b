#pragma once
// The rewards catalogue of cars, parking-spot styles and background skins, a module of the
// client. For now it finishes its start at once.

#include "client/core/base_module.h"

namespace GameClient {

class RewardsModule : public BaseModule {
public:
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
