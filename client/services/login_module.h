#pragma once
// The login module: the maker's account service (TRPassLogin) or the native layer's login, the
// automatic account login at start-up, and the current player's login data. Main thread only.

#include "client/core/base_module.h"
#include "client/services/trpass_login.h"
#include "library/json/json_node.h"

#include <memory>

namespace GameClient {

class LoginModule : public BaseModule {
public:
  // The login data of the current player: the native init answer's "LoginData" or, with the
  // account service, the automatic login's result; null when there is none.
  VelPlugin::Data::Json::JObjectPtr LoginData;

  // Listens to "User.Logout"; decides whether the account service is used (it is once a user name
  // is saved); with it, logs in automatically before cb and, for an account without a bound card,
  // opens the panel's binding page after cb.
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}

  // The account panel's login page, or the native login; cb runs exactly once (null on failure).
  void Login(bool isAuto, TRPassCallback cb);
  void Logout();
  void OpenUserCenter();
  void DoLogout() {}

private:
  // Answers that arrive after the client went touch nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace GameClient
