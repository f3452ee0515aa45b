#include "client/services/word_filter_module.h"

namespace GameClient {

void WordFilterModule::Init(Action cb) {
  if (cb) cb();
}

} // namespace GameClient
