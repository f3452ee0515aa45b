#pragma once
// The word filter: masks the words of the "WordFilter" list in a text.
// For now a module that finishes its start at once.

#include "client/core/base_module.h"

namespace GameClient {

class WordFilterModule : public BaseModule {
public:
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
