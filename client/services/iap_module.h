#pragma once
// The purchase module: purchasable products from pay orders and their store prices.
// For now a module that finishes its start at once.

#include "client/core/base_module.h"

namespace GameClient {

class IAPModule : public BaseModule {
public:
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
