#include "client/services/login_module.h"

namespace GameClient {

void LoginModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
