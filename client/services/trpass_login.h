#pragma once
// The maker's account service: user-name login, visitor login, registration and identity-card
// binding over form POSTs (the request manager, 20 s time-out), and the account web pages. State
// is static and lives for the run; the user name and password persist in the encrypted
// preferences so the next start logs in by itself. Passwords, card numbers, tokens and the
// answers' data never reach the log. Main thread only.
//
// The screens fill TRPassHooks (toast, busy indicator, account panel, browser) when they start;
// until then toasts go to the log and no panel opens.

#include "library/json/json_node.h"

#include <functional>
#include <string>
#include <string_view>

namespace GameClient {

// The login result ({"type", "appid", "openid", "token"}), or null on failure.
using TRPassCallback = std::function<void(const VelPlugin::Data::Json::JObjectPtr& result)>;

// Pages of the account panel.
enum class TRPassPage { Login, BindCard };

struct TRPassHooks {
  std::function<void(const std::string& text)> showToast;
  std::function<void()> showWait;
  std::function<void()> hideWait;
  // Opens the account panel on a page; it calls cb once with the login result (null when closed
  // without one).
  std::function<void(const std::string& appId, TRPassCallback cb, TRPassPage page)> showPanel;
  // Opens an address in the system browser.
  std::function<void(const std::string& url)> openUrl;
};

class TRPassLogin {
public:
  static constexpr std::string_view TRPASS_NAME = "tarvo";
  static constexpr std::string_view TRPASS_APPID = "TRPass_AppID";
  static constexpr std::string_view TRPASS_VERSION = "1000000";
  static constexpr std::string_view TRPASS_USERNAME = "TRPass_Username";
  static constexpr std::string_view TRPASS_PASSWORD = "TRPass_Password";
  static constexpr std::string_view TRPASS_USERAGREE = "TRPass_UserAgree";
  static constexpr std::string_view LoginTip = "本游戏适合年满6周岁以上的用户使用，请合理控制游戏时间";
  static constexpr std::string_view DEFAULT_SERVICE_URL = "https://account.parkline.example";
  static constexpr std::string_view DEFAULT_WEB_URL = "https://account-web.parkline.example";

  static inline std::string AppID;
  static inline std::string OpenID;
  static inline std::string Token;
  static inline bool isBindCard = false;

  // Saved values (encrypted preferences), read and written on every access.
  static std::string Username();
  static void SetUsername(const std::string& value);
  static std::string Password();
  static void SetPassword(const std::string& value);
  static bool UserAgree();
  static void SetUserAgree(bool value);

  static void SetAppID(const std::string& appID) { AppID = appID; }
  // Without a saved user name or password: cb(null) at once, no request.
  static void AutoLogin(TRPassCallback cb);
  static void Login(const std::string& username, const std::string& password, TRPassCallback cb);
  static void QuickLogin(TRPassCallback cb);
  static void Register(const std::string& username, const std::string& password, TRPassCallback cb);
  // cb gets whether the account is now bound.
  static void BindCard(const std::string& cardName, const std::string& cardID, std::function<void(bool)> cb);
  // The account page (its data percent-encoded): a QR code on TV builds, else the browser.
  static void OpenUserCenter();
  static std::string FindPassword();
  static std::string UserAgreement();

  // ---- set-up ----
  static void SetHooks(TRPassHooks hooks);
  static const TRPassHooks& Hooks();
  // The service's and the web pages' base addresses (empty: the defaults).
  static void SetBaseURLs(std::string service, std::string web);
  static std::string ServiceURL();
  static std::string WebURL();
  // Forgets the run state (tests).
  static void ResetRunState();
};

} // namespace GameClient
