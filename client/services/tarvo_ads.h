#pragma once
// House ads (TV builds): TarvoAds fetches one house-ad record at a time from the house-ad service,
// TarvoAdInfo holds the record with its picture and a QR code of its address and claims its
// reward, AdShowTime evaluates the configured window ("AdHideTime") in which house ads are hidden.
//
// Every request is a form POST with a 20 s time-out ("TimeOut"). Each caller's callback runs
// exactly once; one that throws is logged and not run again. Pictures come only from http(s)
// addresses, are size-capped before decoding and cached as "<persistent>/ADImages/{ID}_{hash}".
// Main thread only.

#include "library/json/json_node.h"
#include "library/net/http_manager.h"
#include "platform/render/texture.h"

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameClient {

enum class TarvoAdType { Install = 1, View = 2 };

// The hide window [[startDay, endDay], [startHour, endHour]]; days 0 = Sunday to 6 = Saturday,
// hours 0 to 24 (the end hour is not hidden).
class AdShowTime {
public:
  int StartDay = 0, EndDay = 0, StartHour = 0, EndHour = 0;
  // The days of the window, filled by GetWeekDays.
  std::vector<int> weekDays;
  // Monday to Sunday.
  static const std::vector<int>& allWeekDays();

  // The local wall clock (the system's unless a test sets it).
  static inline std::function<std::tm()> LocalNow;

  // From the "AdHideTime" value; nullopt (logged as a warning) when it is not two arrays of two
  // integers with days 0-6 and hours 0-24.
  static std::optional<AdShowTime> Create(const VelPlugin::Data::Json::JTokenPtr& hideTime);

  // weekDays = the days from startDay to endDay, wrapping past Sunday.
  void GetWeekDays(int startDay, int endDay);
  // Whether house ads may show now (outside the window).
  bool IsShow();
  bool IsShow(const std::tm& now);
};

class TarvoAdInfo : public VelPlugin::Data::Json::IToJson, public std::enable_shared_from_this<TarvoAdInfo> {
public:
  int ID = 0;
  TarvoAdType ADType = TarvoAdType::Install;
  std::string ADUrl;    // target address; only QR-encoded, never opened
  std::string ImageUrl; // picture address
  bool IsRewarded = false;
  std::shared_ptr<Engine::Texture2D> ADTexture;
  std::shared_ptr<Engine::Texture2D> QRCodeTexture;
  // The picture's URL-cache folder text: "<persistent>/ADImages/{ID}_" (the cache adds the hash).
  std::string texturePath;

  // From the record: "id", "type", "url" and "img" read strictly (a missing or mistyped member
  // throws), "rewarded" false when absent.
  explicit TarvoAdInfo(const VelPlugin::Data::Json::JObjectPtr& record);

  // {"id", "type", "url", "img", "rewarded"}.
  VelPlugin::Data::Json::JObjectPtr ToJson() const override;

  // Loads the picture (cache file, else a download) when there is none yet, then calls onDone
  // (at once when there is nothing to load).
  void LoadADTextureAysnc(std::function<void()> onDone);
  // The same, waiting for it (at most the request time-out).
  void LoadADTexture();
  // Takes a finished download: error (empty on success) and its bytes. A failure is logged as
  // "Download Texture Fail! Error:" + the reason; a picture is kept, QR-coded and cached.
  void SetPic(const std::string& error, std::span<const std::uint8_t> bytes, bool fromCache);
  // QRCodeTexture from ADUrl once the picture is there.
  void MergeQRCode();
  // Claims the reward; onDone gets whether it was granted. A failure shows its text as a toast.
  void GetReward(std::function<void(bool)> onDone);

private:
  std::string CacheFile() const;
};

// ok, the record (null on failure), the error text ("" on success).
using TarvoAdCallback =
    std::function<void(bool ok, std::shared_ptr<TarvoAdInfo> info, const std::string& error)>;
// ok, the answer's "data" (null on failure), the error text.
using TarvoApiCallback =
    std::function<void(bool ok, const VelPlugin::Data::Json::JTokenPtr& data, const std::string& error)>;

class TarvoAds {
public:
  TarvoAds() = default;
  TarvoAds(const TarvoAds&) = delete;
  TarvoAds& operator=(const TarvoAds&) = delete;

  static constexpr std::string_view DEFAULT_BASE_URL = "https://ads.parkline.example";
  static constexpr float REQUEST_TIMEOUT = 20.0f;
  // The service's base address (scheme and host); empty sets the default back.
  static std::string BASE_URL();
  static void SetBaseURL(std::string url);

  // The last record fetched; null before.
  std::shared_ptr<TarvoAdInfo> AdInfo;
  // The window last evaluated.
  std::optional<AdShowTime> ShowTime;

  // Fetches the first house ad (no callback).
  void Init();
  // Fetches a record; on success it replaces AdInfo. onDone may be empty.
  void GetAd(TarvoAdCallback onDone);
  // Whether house ads may show now: true without "AdHideTime" or with a malformed one.
  bool IsShow();

  // Posts form to url; onDone gets (true, "data") for "code" 1, else (false, null, the reason):
  // the transport's error (also logged), "返回值为空" for an answer that is no JSON object, the
  // answer's "msg", or the message of what failed while reading the answer. Exactly once.
  static void RequestAPI(const VelPlugin::Http::WWWForm& form, const std::string& url,
                         TarvoApiCallback onDone);

private:
  // Answers can outlive this client (the request manager lives for the run): they check it.
  std::shared_ptr<TarvoAds*> self_ = std::make_shared<TarvoAds*>(this);
};

} // namespace GameClient
