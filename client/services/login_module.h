#pragma once
// The login module: account-service or native login, and the current player's login data.
// For now it finishes its start at once.

#include "client/core/base_module.h"
#include "library/json/json_node.h"

namespace GameClient {

class LoginModule : public BaseModule {
public:
  // The login data of the current player (the native init answer's "LoginData"); null when none.
  VelPlugin::Data::Json::JObjectPtr LoginData;

  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
