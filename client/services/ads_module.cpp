/*
 * Forwards ad requests to the native bridge and, on TV builds, runs the house-ad flow. The bridge
 * is looked up afresh on each request; without one the request is dropped and its callbacks do not
 * run. Formats placed on screen first turn their rectangle into text with GetCornerInfo. The
 * house-ad path needs Ready to have made the client; ShowTarvoAd then goes from an optional fetch
 * to the dialog hook to one reward report, and CloseTarvoAd fetches the next ad.
 */
#include "client/services/ads_module.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/guard.h"
#include "platform/ui/rect_transform.h"

namespace GameClient {

namespace {

NativeModule* Native() {
  Client* client = Client::Ins();
  return client ? client->Native : nullptr;
}

bool TVMode() {
  Client* client = Client::Ins();
  return client && client->Config && client->Config->TVMode;
}

// The viewport point of a world corner: through the camera, or as screen pixels without one.
Engine::Vector2 Viewport(const Engine::Vector3& world, const Engine::Camera* camera) {
  if (camera) {
    const Engine::Vector2 screen = Engine::UI::RectTransformUtility::WorldToScreenPoint(camera, world);
    // ScreenToViewportPoint takes a 3D point; the depth is set to 0 and only x and y of the result
    // are used.
    const Engine::Vector3 v = camera->ScreenToViewportPoint(Engine::Vector3(screen.x, screen.y, 0.0f));
    return {v.x, v.y};
  }
  // Without a camera the world units are already pixels: x = 960 on a screen 1920 wide gives 0.5.
  return {world.x / float(Engine::Screen::Width()), world.y / float(Engine::Screen::Height())};
}

} // namespace

AdsHooks& AdsModule::Hooks() {
  // Made on the first call, so the layers above can install hooks before an ads module exists, and
  // every caller shares the one set.
  static AdsHooks hooks;
  return hooks;
}

void AdsModule::Init(Action cb) {
  if (cb) cb();
  if (NativeModule* native = Native()) native->InitAds();
}

void AdsModule::Ready() {
  if (!TVMode()) return;
  // The GameClient:: qualifier is needed: inside this class the plain name TarvoAds means the
  // member, not the type.
  TarvoAds = std::make_unique<GameClient::TarvoAds>();
  TarvoAds->Init();
}

void AdsModule::ShowVideo(const std::string& placement, NativeCallback start, NativeCallback finish) {
  if (NativeModule* native = Native()) native->ShowVideoAds(placement, std::move(start), std::move(finish));
}

void AdsModule::ShowInter(const std::string& placement, NativeCallback start, NativeCallback finish) {
  if (NativeModule* native = Native()) native->ShowInterAds(placement, std::move(start), std::move(finish));
}

bool AdsModule::IsVideoReady(const std::string& placement) {
  NativeModule* native = Native();
  return native && native->IsVideoAdsReady(placement);
}

void AdsModule::ShowBanner(const std::string& placement) {
  if (NativeModule* native = Native()) native->ShowBannerAds(placement);
}

void AdsModule::HideBanner() {
  if (NativeModule* native = Native()) native->HideBannerAds();
}

void AdsModule::ShowNative(const Engine::UI::RectTransform* rect, const Engine::Camera* mainCamera,
                           const std::string& placement) {
  if (!rect) {
    Engine::Log::Error("[AdModule]:ShowNative Rect is NULL");
    return;
  }
  if (NativeModule* native = Native()) native->ShowNativeAds(placement, GetCornerInfo(*rect, mainCamera));
}

void AdsModule::ShowFloat(const Engine::UI::RectTransform* rect, const Engine::Camera* mainCamera,
                          const std::string& placement) {
  if (!rect) {
    Engine::Log::Error("[AdModule]:ShowFloat Rect is NULL");
    return;
  }
  if (NativeModule* native = Native()) native->ShowFloatAds(placement, GetCornerInfo(*rect, mainCamera));
}

void AdsModule::ShowBox(const Engine::UI::RectTransform* rect, const Engine::Camera* mainCamera,
                        const std::string& placement) {
  if (!rect) {
    Engine::Log::Error("[AdModule]:ShowBox Rect is NULL");
    return;
  }
  if (NativeModule* native = Native()) native->ShowBoxAds(placement, GetCornerInfo(*rect, mainCamera));
}

void AdsModule::HideNative() {
  if (NativeModule* native = Native()) native->HideNativeAds();
}
void AdsModule::HideFloat() {
  if (NativeModule* native = Native()) native->HideFloatAds();
}
void AdsModule::HideBox() {
  if (NativeModule* native = Native()) native->HideBoxAds();
}

std::string AdsModule::GetCornerInfo(const Engine::UI::RectTransform& rect,
                                     const Engine::Camera* mainCamera) {
  const auto corners = rect.GetWorldCorners(); // bottom-left, top-left, top-right, bottom-right
  // Two opposite corners are enough for a position and a size. Viewport y grows upwards while the
  // native side counts from the top, hence 1 - y for the top and top minus bottom for the height.
  // Corners (0.25, 0.75) and (0.75, 0.25) give "0.25|0.25|0.5|0.5".
  const Engine::Vector2 topLeft = Viewport(corners[1], mainCamera);
  const Engine::Vector2 bottomRight = Viewport(corners[3], mainCamera);
  // The invariant culture: the native side reads "0.5", never "0,5".
  const Engine::CultureInfo& invariant = Engine::CultureInfo::Invariant();
  return Engine::FormatGeneral(topLeft.x, invariant) + "|" +
         Engine::FormatGeneral(1.0f - topLeft.y, invariant) + "|" +
         Engine::FormatGeneral(bottomRight.x - topLeft.x, invariant) + "|" +
         Engine::FormatGeneral(topLeft.y - bottomRight.y, invariant);
}

void AdsModule::UpdateAdsConfig() {
  auto info = VelPlugin::Data::Json::JObject::New();
  info->Set("IsRemoveAds", IsRemoveAds);
  if (NativeModule* native = Native()) native->UpdateAdsConfig(info);
}

bool AdsModule::IsTarvoAdReady() const { return TarvoAds && TarvoAds->IsShow(); }

std::shared_ptr<GameClient::TarvoAdInfo> AdsModule::TarvoAdInfo() const {
  return TarvoAds ? TarvoAds->AdInfo : nullptr;
}

void AdsModule::ShowTarvoAd(std::function<void(bool)> onReward) {
  if (!TVMode() || !TarvoAds) return;
  // Exactly once, whichever way the display ends.
  auto once = std::make_shared<std::function<void(bool)>>(std::move(onReward));
  // Copies of this lambda go to the dialog and to the fetch answer; they share one function
  // through the pointer, so the first call from any of them uses it up. An empty onReward ends at
  // the check below.
  auto reward = [once](bool granted) {
    if (!*once) return;
    // Taken out before the call, so a reward reported from inside the callback finds nothing left.
    // The explicit null is needed because a moved-from std::function holds an unspecified value.
    std::function<void(bool)> call = std::move(*once);
    *once = nullptr;
    Engine::Guard([&] { call(granted); });
  };
  auto openDialog = [reward] {
    const AdsHooks& hooks = Hooks();
    if (!hooks.showTarvoAdDialog) {
      Engine::Log::Warning("[AdModule]:no house-ad dialog is installed; no reward");
      reward(false);
      return;
    }
    // A false from Guard counts as no reward. If the dialog had already reported before failing,
    // this second report does nothing.
    if (!Engine::Guard([&] { hooks.showTarvoAdDialog(reward); })) reward(false);
  };
  // A record already rewarded is not shown again; it falls through to a fetch.
  if (TarvoAds->AdInfo && !TarvoAds->AdInfo->IsRewarded) {
    openDialog();
    return;
  }
  const AdsHooks& hooks = Hooks();
  if (hooks.showWait) Engine::Guard(hooks.showWait);
  // The lambdas are captured by value, since the answer may come after this function has returned.
  // The hooks are read again inside for the same reason: they may have been replaced meanwhile.
  TarvoAds->GetAd([openDialog, reward](bool ok, const std::shared_ptr<GameClient::TarvoAdInfo>&,
                                       const std::string& error) {
    const AdsHooks& hooks = Hooks();
    // Taken down before the outcome is looked at, so the indicator covers neither the dialog nor
    // the toast.
    if (hooks.hideWait) Engine::Guard(hooks.hideWait);
    if (ok) {
      openDialog();
      return;
    }
    if (hooks.showToast)
      Engine::Guard([&] { hooks.showToast(error); });
    else
      Engine::Log::Info("[AdModule]:" + error);
    reward(false);
  });
}

void AdsModule::CloseTarvoAd() {
  // No callback is passed: nobody waits for this fetch, and a later ShowTarvoAd uses the record it
  // leaves in AdInfo.
  if (TVMode() && TarvoAds) TarvoAds->GetAd(nullptr);
}

} // namespace GameClient
