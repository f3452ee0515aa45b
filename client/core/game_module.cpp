#include "client/core/game_module.h"

namespace GameClient {

void GameModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
