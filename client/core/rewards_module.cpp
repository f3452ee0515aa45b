#include "client/core/rewards_module.h"

namespace GameClient {

void RewardsModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
