#include "client/gamecenter/vel_game_pay_order.h"

#include "platform/core/log.h"
#include "platform/scene/guard.h"

namespace VelPlugin::VelGameCenter {

using namespace Data::Json;

namespace {

// "appId", "pkgType", "udid", "uid": who asks.
JObjectPtr Identity() {
  JObjectPtr p = JObject::New();
  const std::shared_ptr<VelGameConfig>& app = VelGameCenter::AppConfig();
  std::string appId, pkgType, udid;
  if (app)
    Engine::Guard([&] {
      appId = app->AppID();
      pkgType = app->PkgType();
      udid = app->UDID();
    });
  p->Set("appId", appId);
  p->Set("pkgType", pkgType);
  p->Set("udid", udid);
  p->Set("uid", VelGameCenter::CurUid());
  return p;
}

constexpr std::int64_t kMaxGoods = 100000;

std::string Text(const JTokenPtr& node) { return node->AsString().value_or(std::string()); }

// The orders of a list; a record that is not a well-formed order is skipped with a log line.
std::vector<std::shared_ptr<VelGamePayOrder>> Orders(const JArrayPtr& list, bool offline) {
  std::vector<std::shared_ptr<VelGamePayOrder>> orders;
  if (!list) return orders;
  for (const JTokenPtr& item : *list) {
    try {
      auto order = std::make_shared<VelGamePayOrder>(item->AsObject());
      order->isOffine = offline;
      orders.push_back(std::move(order));
    } catch (const std::exception& e) {
      Engine::Log::Error(std::string("[VelGameCenter] pay order skipped (") + e.what() +
                         "): " + item->ToString());
    }
  }
  return orders;
}

template <class F, class... A> void Call(const F& cb, A&&... args) {
  if (cb) Engine::Guard([&] { cb(std::forward<A>(args)...); });
}

} // namespace

VelGamePayOrder::VelGamePayOrder(const JObjectPtr& record) {
  if (!record) throw JsonException("the pay order is null");
  ID = record["id"]->AsInt();
  Name = Text(record["name"]);
  Payload = record["payload"]->AsArray();
  Info = record["info"]->AsObject();
  UsPrice = record["usPrice"]->AsFloat();
  CnPrice = record["cnPrice"]->AsFloat();
  OrderIndex = record["order"]->AsInt();
  StoreID = record["googlePlayID"]->OptString();
}

JObjectPtr VelGamePayOrder::ToJson() const {
  JObjectPtr json = JObject::New();
  json->Set("id", ID);
  json->Set("name", Name);
  json->Set("storeID", StoreID);
  json->Set("uid", VelGameCenter::CurUid());
  json->Set("usPrice", UsPrice);
  json->Set("cnPrice", CnPrice);
  return json;
}

void VelGamePayOrder::GetOrderList(ListCallback cb, const std::string& offineIAP) {
  if (!offineIAP.empty()) {
    JTokenPtr parsed = JToken::OptParse(offineIAP, nullptr);
    if (!parsed || !parsed->IsArray())
      Engine::Log::Error("[VelGameCenter] the offline pay orders are no JSON array; none offered");
    Call(cb, Orders(parsed && parsed->IsArray() ? parsed->AsArray() : JArrayPtr(), true));
    return;
  }
  VelGameCenter::RequestAPI(
      "Order.GetList", Identity(),
      [cb](const std::optional<std::string>&, const std::optional<std::string>&, const JTokenPtr& result) {
        JArrayPtr list = result && result->IsArray() ? result->AsArray() : JArrayPtr();
        if (result && result->IsValid() && !list)
          Engine::Log::Error("[VelGameCenter] Order.GetList answered no list");
        Call(cb, Orders(list, false));
      });
}

void VelGamePayOrder::StartPay(int count, const JObjectPtr& otherInfo, NativePayFunc nativePayFunc,
                               PayCallback cb) {
  JObjectPtr other = otherInfo ? otherInfo : JObject::New();
  auto pay = [nativePayFunc, cb](const JObjectPtr& info) {
    if (!nativePayFunc) return Call(cb, JObjectPtr());
    // The native side answers once; a throwing pay call still completes the caller.
    auto once = std::make_shared<PayCallback>(cb);
    auto answer = [once](const JObjectPtr& a) {
      if (!*once) return;
      PayCallback call = std::move(*once);
      *once = nullptr;
      Call(call, a);
    };
    if (!Engine::Guard([&] { nativePayFunc(info, answer); })) answer(nullptr);
  };
  if (isOffine) {
    JObjectPtr info = ToJson();
    info->Set("count", count);
    info->Set("desc", other["desc"]->OptString());
    info->Set("type", other["productType"]->OptInt(0));
    pay(info);
    return;
  }
  JObjectPtr p = Identity();
  p->Set("id", ID);
  p->Set("count", count);
  p->Set("payType", other["payType"]->OptString());
  VelGameCenter::RequestAPI(
      "Order.CreateOrder", p,
      [base = ToJson(), count, other, pay, cb](const std::optional<std::string>&,
                                               const std::optional<std::string>&, const JTokenPtr& result) {
        if (!result || !result->IsObject()) return Call(cb, JObjectPtr());
        JObjectPtr order = base->Copy();
        try {
          order->Set("usPrice", result["usPrice"]->AsFloat());
          order->Set("cnPrice", result["cnPrice"]->AsFloat());
          order->Set("orderId", Text(result["orderId"]));
          order->Set("count", count);
          order->Set("desc", other["desc"]->OptString());
          order->Set("type", other["productType"]->OptInt(0));
          JTokenPtr ext = result["ext"];
          order->Set("ext", ext->IsObject() ? JTokenPtr(ext->AsObject()->Copy()) : JTokenPtr(JObject::New()));
        } catch (const std::exception& e) {
          Engine::Log::Error(std::string("[VelGameCenter] Order.CreateOrder answered no order (") + e.what() +
                             ")");
          return Call(cb, JObjectPtr());
        }
        pay(order);
      });
}

void VelGamePayOrder::GetPayResult(GoodsCallback cb) {
  VelGameCenter::RequestAPI(
      "Order.GetPayResult", Identity(),
      [cb](const std::optional<std::string>&, const std::optional<std::string>&, const JTokenPtr& result) {
        if (!result || !result->IsArray()) return Call(cb, JArrayPtr());
        JArrayPtr goods = JArray::New();
        for (const JTokenPtr& item : *result->AsArray()) {
          try {
            JArrayPtr payload = item["payload"]->AsArray();
            const int count = item["count"]->AsInt();
            // A count no purchase can have would fill memory: refused, the rest still handed over.
            if (count > 0 && std::int64_t(count) * payload->Count() + goods->Count() > kMaxGoods)
              throw JsonException("more than " + std::to_string(kMaxGoods) + " goods");
            for (int i = 0; i < count; ++i)
              for (const JTokenPtr& good : *payload) goods->Add(good->Copy());
          } catch (const std::exception& e) {
            // Still hand over the rest: the service gives each paid order out once.
            Engine::Log::Error(std::string("[VelGameCenter] pay result skipped (") + e.what() +
                               "): " + item->ToString());
          }
        }
        Call(cb, goods);
      });
}

} // namespace VelPlugin::VelGameCenter
