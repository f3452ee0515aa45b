#pragma once
// The ads module: native ad formats through the bridge and, on TV builds, the house ads.
// For now it finishes its start at once and then asks the native layer to initialise ads.

#include "client/core/base_module.h"

namespace GameClient {

class AdsModule : public BaseModule {
public:
  // Calls cb first and only then asks for the native ads, so that request comes after every
  // following module that finishes at once has started.
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
