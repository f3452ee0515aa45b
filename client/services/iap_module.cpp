#include "client/services/iap_module.h"

namespace GameClient {

void IAPModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
