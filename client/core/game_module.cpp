/*
 * Completes the start synchronously, calling cb if one is given.
 */
#include "client/core/game_module.h"

namespace GameClient {

void PlaceholderGameModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
