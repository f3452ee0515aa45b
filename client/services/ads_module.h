#pragma once
// The ads module: the native ad formats (rewarded video, interstitial, banner, native, float and
// box ads) through the bridge, and on TV builds the house ads (tarvo_ads.h).
//
// What it needs from the screens (toast, busy indicator, the house-ad dialog, the QR texture maker)
// comes through AdsModule::Hooks(), filled by the layers above; a hook that is not installed does
// nothing (a house ad with no dialog to open reports no reward). Main thread only.

#include "client/core/base_module.h"
#include "client/native/native_delegate.h"
#include "client/services/tarvo_ads.h"
#include "platform/core/math.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class Camera;
namespace UI {
class RectTransform;
}
} // namespace Engine

namespace GameClient {

struct AdsHooks {
  std::function<void(const std::string& text)> showToast;
  std::function<void()> showWait;
  std::function<void()> hideWait;
  // Opens the house-ad dialog; it calls onReward once with whether the reward was granted.
  std::function<void(std::function<void(bool)> onReward)> showTarvoAdDialog;
  // A QR code of text as a texture (dark modules on a light ground).
  std::function<std::shared_ptr<Engine::Texture2D>(const std::string& text, Engine::Color dark,
                                                   Engine::Color light)>
      encodeQRCode;
};

class AdsModule : public BaseModule {
public:
  // The house-ad client; made by Ready on TV builds, null otherwise.
  std::unique_ptr<GameClient::TarvoAds> TarvoAds;
  // Sent to the native layer by UpdateAdsConfig (nothing sets it).
  bool IsRemoveAds = false;

  static AdsHooks& Hooks();

  // Calls cb first and only then asks for the native ads, so that request comes after every
  // following module that finishes at once has started.
  void Init(Action cb) override;
  // On TV builds: the house-ad client, which fetches the first house ad.
  void Ready() override;
  void Destroy() override {}

  // finish of a video gets {"Status": bool}.
  void ShowVideo(const std::string& placement, NativeCallback start, NativeCallback finish);
  void ShowInter(const std::string& placement, NativeCallback start, NativeCallback finish);
  bool IsVideoReady(const std::string& placement = {});
  void ShowBanner(const std::string& placement = {});
  void HideBanner();
  // A null rect is logged ("[AdModule]:ShowNative Rect is NULL", ...) and nothing is shown.
  void ShowNative(const Engine::UI::RectTransform* rect, const Engine::Camera* mainCamera = nullptr,
                  const std::string& placement = {});
  void ShowFloat(const Engine::UI::RectTransform* rect, const Engine::Camera* mainCamera = nullptr,
                 const std::string& placement = {});
  void ShowBox(const Engine::UI::RectTransform* rect, const Engine::Camera* mainCamera = nullptr,
               const std::string& placement = {});
  void HideNative();
  void HideFloat();
  void HideBox();
  // "left|top|width|height" of the rectangle, fractions of the screen from its top-left corner,
  // in the invariant culture (the native side parses it). mainCamera: the canvas's camera, null
  // for a screen-space overlay.
  static std::string GetCornerInfo(const Engine::UI::RectTransform& rect, const Engine::Camera* mainCamera);
  // {"IsRemoveAds": IsRemoveAds} to the native layer.
  void UpdateAdsConfig();

  // The house-ad hide window allows ads now; false without a house-ad client.
  bool IsTarvoAdReady() const;
  // The house-ad record; null without a house-ad client or before one was fetched.
  std::shared_ptr<GameClient::TarvoAdInfo> TarvoAdInfo() const;
  // TV builds: opens the house-ad dialog with the loaded unclaimed record, else fetches one first
  // (busy indicator meanwhile; a failure is a toast and onReward(false)). Elsewhere nothing, and
  // onReward is not called.
  void ShowTarvoAd(std::function<void(bool)> onReward);
  // The dialog closed: TV builds fetch the next house ad.
  void CloseTarvoAd();
};

} // namespace GameClient
