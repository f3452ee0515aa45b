#include "client/services/analytcs_module.h"

namespace GameClient {

void AnalytcsModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
