#include "client/services/tarvo_ads.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "client/services/ads_module.h"
#include "client/services/picture_decoder.h"
#include "library/resources/res_manager.h"
#include "library/resources/uresources.h"
#include "library/resources/web_request.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace GameClient {

using namespace VelPlugin::Data::Json;

namespace {

std::string& BaseUrl() {
  static std::string url(TarvoAds::DEFAULT_BASE_URL);
  return url;
}

ClientConfig* Config() {
  Client* client = Client::Ins();
  return client ? client->Config.get() : nullptr;
}

void Toast(const std::string& text) {
  const AdsHooks& hooks = AdsModule::Hooks();
  if (hooks.showToast)
    Engine::Guard([&] { hooks.showToast(text); });
  else
    Engine::Log::Info("[AdModule]:" + text);
}

// The form every house-ad request starts with.
VelPlugin::Http::WWWForm BaseForm() {
  VelPlugin::Http::WWWForm form;
  ClientConfig* config = Config();
  form.AddField("app_id", config ? config->TarvoAppID : std::string());
  std::string udid;
  Engine::Guard([&] { udid = NativeModule::GetDeviceID(); });
  form.AddField("udid", udid);
  return form;
}

std::string Text(const JTokenPtr& node) { return node->AsString().value_or(std::string()); }

bool IsInteger(const JTokenPtr& node) {
  if (!node || !node->IsNumber()) return false;
  const double v = node->AsDouble();
  return v == static_cast<double>(static_cast<long long>(v));
}

} // namespace

// ---------------------------------------------------------------- AdShowTime

const std::vector<int>& AdShowTime::allWeekDays() {
  static const std::vector<int> days{1, 2, 3, 4, 5, 6, 0};
  return days;
}

std::optional<AdShowTime> AdShowTime::Create(const JTokenPtr& hideTime) {
  auto pair = [](const JTokenPtr& node, int lo, int hi, int& a, int& b) {
    if (!node || !node->IsArray() || node->Count() != 2) return false;
    const JTokenPtr first = node[0], second = node[1];
    if (!IsInteger(first) || !IsInteger(second)) return false;
    const double x = first->AsDouble(), y = second->AsDouble();
    if (x < lo || x > hi || y < lo || y > hi) return false;
    a = int(x);
    b = int(y);
    return true;
  };
  AdShowTime time;
  if (hideTime && hideTime->IsArray() && hideTime->Count() == 2 &&
      pair(hideTime[0], 0, 6, time.StartDay, time.EndDay) &&
      pair(hideTime[1], 0, 24, time.StartHour, time.EndHour))
    return time;
  Engine::Log::Warning("[AdModule]:AdHideTime " + (hideTime ? hideTime->ToString() : std::string("null")) +
                       " is not [[startDay, endDay], [startHour, endHour]]; house ads are not hidden");
  return std::nullopt;
}

void AdShowTime::GetWeekDays(int startDay, int endDay) {
  weekDays.clear();
  const std::vector<int>& all = allWeekDays();
  const auto i = std::find(all.begin(), all.end(), startDay) - all.begin();
  const auto e = std::find(all.begin(), all.end(), endDay) - all.begin();
  if (i >= 7 || e >= 7) return;
  if (e < i) {
    weekDays.insert(weekDays.end(), all.begin(), all.begin() + e + 1);
    weekDays.insert(weekDays.end(), all.begin() + i, all.end());
  } else {
    weekDays.insert(weekDays.end(), all.begin() + i, all.begin() + e + 1);
  }
}

bool AdShowTime::IsShow() {
  std::tm now{};
  if (LocalNow) {
    now = LocalNow();
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
  }
  return IsShow(now);
}

bool AdShowTime::IsShow(const std::tm& now) {
  GetWeekDays(StartDay, EndDay);
  const bool listed = std::find(weekDays.begin(), weekDays.end(), now.tm_wday) != weekDays.end();
  return !listed || now.tm_hour < StartHour || now.tm_hour >= EndHour;
}

// ---------------------------------------------------------------- TarvoAdInfo

TarvoAdInfo::TarvoAdInfo(const JObjectPtr& record) {
  if (!record) throw JsonException("the house-ad record is null");
  ID = record["id"]->AsInt();
  ADType = static_cast<TarvoAdType>(record["type"]->AsInt());
  ADUrl = Text(record["url"]);
  ImageUrl = Text(record["img"]);
  IsRewarded = record["rewarded"]->OptBool(false);
  // The id and a separator: "{ID}_" + the URL hash can never be another ad's name.
  texturePath = Engine::Storage::PersistentDataPath() + "/ADImages/" + std::to_string(ID) + "_";
}

JObjectPtr TarvoAdInfo::ToJson() const {
  JObjectPtr json = JObject::New();
  json->Set("id", ID);
  json->Set("type", static_cast<int>(ADType));
  json->Set("url", ADUrl);
  json->Set("img", ImageUrl);
  json->Set("rewarded", IsRewarded);
  return json;
}

std::string TarvoAdInfo::CacheFile() const {
  return VelPlugin::Update::ResManager::CacheFile(texturePath, ImageUrl);
}

void TarvoAdInfo::LoadADTextureAysnc(std::function<void()> onDone) {
  auto done = [onDone = std::move(onDone)] {
    if (onDone) Engine::Guard(onDone);
  };
  if (ADTexture || ImageUrl.empty()) return done();
  if (auto cached =
          Engine::Files::IsFile(CacheFile()) ? Engine::Files::ReadAllBytes(CacheFile()) : std::nullopt) {
    SetPic({}, *cached, true);
    return done();
  }
  Engine::World* world = Engine::World::Current();
  if (!Engine::Net::IsWebUrl(ImageUrl) || !world) {
    // Only web addresses: a record must never make the client read a local file.
    SetPic(std::string(Engine::Net::kErrorUnsupportedUrl), {}, false);
    return done();
  }
  Engine::Net::RequestOptions options = Engine::Net::RequestOptions::Get(ImageUrl);
  options.timeoutSeconds = TarvoAds::REQUEST_TIMEOUT;
  options.maxReplyBytes = PictureLimits{}.maxBytes;
  Engine::Net::Http::Of(*world).Send(std::move(options),
                                     [self = shared_from_this(), done](Engine::Net::WebRequest& r) {
                                       self->SetPic(r.Error(), r.Data(), false);
                                       done();
                                     });
}

void TarvoAdInfo::LoadADTexture() {
  Engine::World* world = Engine::World::Current();
  if (ADTexture || ImageUrl.empty()) return;
  bool finished = false;
  LoadADTextureAysnc([&finished] { finished = true; });
  if (finished || !world) return;
  // The request's own time-out ends it; the deadline only guards against a stalled clock.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(int(TarvoAds::REQUEST_TIMEOUT) + 1);
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    Engine::Net::Http::Of(*world).Poll();
    if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void TarvoAdInfo::SetPic(const std::string& error, std::span<const std::uint8_t> bytes, bool fromCache) {
  std::string reason = error;
  std::shared_ptr<Engine::Texture2D> texture;
  if (reason.empty()) texture = DecodePicture(bytes, reason);
  if (!texture) {
    Engine::Log::Error("Download Texture Fail! Error:" + reason);
    if (fromCache) Engine::Files::Delete(CacheFile()); // a broken cache file would fail every run
    return;
  }
  ADTexture = std::move(texture);
  MergeQRCode();
  if (!fromCache) {
    auto download = std::make_shared<VelPlugin::Update::WebRequest>(ImageUrl);
    download->Complete(Engine::Bytes(bytes.begin(), bytes.end()));
    VelPlugin::Update::UResources::SaveAsset(texturePath, ImageUrl, *download);
  }
}

void TarvoAdInfo::MergeQRCode() {
  if (ADUrl.empty() || !ADTexture) return;
  const AdsHooks& hooks = AdsModule::Hooks();
  if (hooks.encodeQRCode)
    Engine::Guard([&] {
      QRCodeTexture = hooks.encodeQRCode(ADUrl, Engine::Color(0, 0, 0, 1), Engine::Color(1, 1, 1, 1));
    });
}

void TarvoAdInfo::GetReward(std::function<void(bool)> onDone) {
  VelPlugin::Http::WWWForm form = BaseForm();
  form.AddField("adv_id", std::to_string(ID));
  std::weak_ptr<TarvoAdInfo> weak = weak_from_this();
  TarvoAds::RequestAPI(
      form, TarvoAds::BASE_URL() + "/api/Adv/get_adv_reward",
      [weak, onDone = std::move(onDone)](bool ok, const JTokenPtr& data, const std::string& error) {
        bool reward = false;
        std::string failure = error;
        if (ok) {
          if (auto self = weak.lock()) self->IsRewarded = true; // the service counted the claim
          try {
            reward = data["reward"]->AsBool();
          } catch (const std::exception& e) {
            Engine::Log::Exception(e);
            ok = false;
            failure = e.what();
          }
        }
        if (!ok) Toast(failure);
        if (onDone) Engine::Guard([&] { onDone(ok && reward); });
      });
}

// ---------------------------------------------------------------- TarvoAds

std::string TarvoAds::BASE_URL() { return BaseUrl(); }
void TarvoAds::SetBaseURL(std::string url) {
  BaseUrl() = url.empty() ? std::string(DEFAULT_BASE_URL) : std::move(url);
}

void TarvoAds::Init() { GetAd(nullptr); }

void TarvoAds::GetAd(TarvoAdCallback onDone) {
  RequestAPI(BaseForm(), BASE_URL() + "/api/Adv/get_adv",
             [self = std::weak_ptr<TarvoAds*>(self_),
              onDone = std::move(onDone)](bool ok, const JTokenPtr& data, const std::string& error) {
               std::shared_ptr<TarvoAdInfo> info;
               std::string failure = error;
               if (ok) {
                 try {
                   info = std::make_shared<TarvoAdInfo>(data->AsObject());
                 } catch (const std::exception& e) {
                   Engine::Log::Exception(e);
                   ok = false;
                   failure = e.what();
                 }
               }
               if (auto alive = self.lock(); ok && alive) (*alive)->AdInfo = info;
               if (onDone)
                 Engine::Guard([&] { onDone(ok, ok ? info : nullptr, ok ? std::string() : failure); });
             });
}

bool TarvoAds::IsShow() {
  ClientConfig* config = Config();
  if (!config || !config->AdHideTime) return true;
  ShowTime = AdShowTime::Create(JTokenPtr(config->AdHideTime));
  return !ShowTime || ShowTime->IsShow();
}

void TarvoAds::RequestAPI(const VelPlugin::Http::WWWForm& form, const std::string& url,
                          TarvoApiCallback onDone) {
  const std::string path = url.substr(std::min(url.size(), url.find("/api/")));
  VelPlugin::Http::HttpManager::SimplePost(
      url, form,
      [path, onDone = std::move(onDone)](const std::string& error, const VelPlugin::Http::WWW& www) {
        bool ok = false;
        JTokenPtr data;
        std::string failure;
        if (!error.empty()) {
          Engine::Log::Error("[AdModule]:" + path + " " + error);
          failure = error;
        } else {
          // Only the reading of the answer is guarded: the caller runs once, outside.
          try {
            JObjectPtr answer = JObject::OptParse(www->Text(), nullptr);
            if (!answer) {
              failure = "返回值为空";
            } else if (answer["code"]->AsInt() == 1) {
              ok = true;
              data = answer["data"];
            } else {
              failure = Text(answer["msg"]);
            }
          } catch (const std::exception& e) {
            Engine::Log::Exception(e);
            failure = e.what();
          }
        }
        if (onDone) Engine::Guard([&] { onDone(ok, ok ? data : JTokenPtr(), ok ? std::string() : failure); });
      });
}

} // namespace GameClient
