// Registration of the widget types and the hooks through which the client reaches the screens.
#include "client/native/native_module.h"
#include "client/services/ads_module.h"
#include "client/services/trpass_login.h"
#include "game/progress/game_module.h"
#include "screens/screens.h"
#include "screens/widgets/common_tip.h"
#include "ui/widgets/qr_generator.h"

namespace Screens {

void RegisterWidgetTypes() {
  Engine::Reflection::RegisterAll<CommonTip, WaitTip, Black, UIFadeIn, TweenOnUIShow, QRCodeDialog,
                                  MenuBackBtn, TabBtnEventCall, TabBtnEvent, TabBtn, SettingToggle,
                                  ShowByFunc, MainBoard, LocalizationBoard, MainBGManager>();
  VelUI::RegisterShowArgs<QRCodeDialog>();
}

void InstallWidgetHooks() {
  auto toast = [](const std::string& text) { CommonTip::Show(text); };

  GameClient::AdsHooks& ads = GameClient::AdsModule::Hooks();
  ads.showToast = toast;
  ads.showWait = [] { WaitTip::Show(); };
  ads.hideWait = [] { WaitTip::Hide(); };
  // The house-ad dialog is not a screen yet: showTarvoAdDialog stays as it is.
  ads.encodeQRCode = [](const std::string& text, Engine::Color dark, Engine::Color light) {
    return VelPlugin::QR::QRGenerator::EncodeString(text, dark, light);
  };

  // The account panel and the browser are filled by their own owners: keep what is there.
  GameClient::TRPassHooks pass = GameClient::TRPassLogin::Hooks();
  pass.showToast = toast;
  pass.showWait = [] { WaitTip::Show(); };
  pass.hideWait = [] { WaitTip::Hide(); };
  GameClient::TRPassLogin::SetHooks(std::move(pass));

  GameClient::GameModule::Hooks().showTip = toast;

  GameClient::NativeModule::ShowQRCode = [](const std::string& url) { QRCodeDialog::Show(url); };
}

} // namespace Screens
