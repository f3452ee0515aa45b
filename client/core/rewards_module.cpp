/*
 * Calls cb, when there is one, before Init returns.
 */
#include "client/core/rewards_module.h"

namespace GameClient {

void PlaceholderRewardsModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
