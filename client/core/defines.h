#pragma once
// Constant texts shared by the client framework.

#include <string_view>

namespace GameClient {

struct Defines {
  // Encrypted-preference key of the saved device id.
  static constexpr std::string_view SettingUDID = "UDID";
  // Native events.
  static constexpr std::string_view LogoutEvent = "User.Logout";
  static constexpr std::string_view IAPUpdateEvent = "IAP.Update";
  static constexpr std::string_view IAPResultEvent = "IAP.Result";
  static constexpr std::string_view ConfigUpdateEvent = "Config.Update";
  // Share keys (not used by this game).
  static constexpr std::string_view ShareAssetsImage = "AssetImage";
  static constexpr std::string_view ShareMarketUrl = "MarketURL";
};

} // namespace GameClient
