/*
 * Turns pay orders into products, keeps their price texts current and carries out purchases. Init
 * hooks up the native events; Ready then asks for paid goods, loads the products and sends their
 * store ids out, and the prices that come back are merged into the configuration, where LocalPrice
 * reads them. Callbacks that may outlast the module hold a weak handle to it and check it on
 * arrival. Goods reach the game in two ways: through the callback of a purchase, or through
 * EventOnPayResult.
 */
#include "client/services/iap_module.h"

#include "client/core/client.h"
#include "client/core/defines.h"
#include "client/native/native_module.h"
#include "library/localization/localization.h"
#include "library/resources/uresources.h"
#include "platform/assets/text_asset.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/scene/guard.h"

#include <algorithm>

namespace GameClient {

using namespace VelPlugin::Data::Json;
using VelPlugin::VelGameCenter::VelGamePayOrder;

namespace {

ClientConfig* Config() {
  Client* client = Client::Ins();
  return client ? client->Config.get() : nullptr;
}

// The handle's only lasting owner is the module's self_, so it expires with the module and a late
// answer gets null here instead of a dangling pointer.
IAPModule* LiveModule(const std::weak_ptr<IAPModule*>& self) {
  auto alive = self.lock();
  return alive ? *alive : nullptr;
}

} // namespace

// ---------------------------------------------------------------- IAPProduct

IAPProduct::IAPProduct(std::shared_ptr<VelGamePayOrder> order) : PayOrder(std::move(order)) {
  if (!PayOrder) return;
  ID = PayOrder->ID;
  // An order without info reads as an empty object, so the lookups below need no null check.
  const JObjectPtr info = PayOrder->Info ? PayOrder->Info : JObject::New();
  Name = info["name"]->OptString();
  Desc = info["desc"]->OptString();
  ImgName = info["img"]->OptString();
  Type = static_cast<IAPProductType>(info["type"]->OptInt(0));
  Goods = PayOrder->Payload;
  CNPrice = PayOrder->CnPrice;
  USPrice = PayOrder->UsPrice;
  OrderIndex = PayOrder->OrderIndex;
  StoreID = PayOrder->StoreID;
  OtherInfo = JObject::New();
  OtherInfo->Set("productType", static_cast<int>(Type));
  OtherInfo->Set("desc", Desc);
  ClientConfig* config = Config();
  OtherInfo->Set("payType", config ? config->TypeName : std::string("test"));
}

std::string IAPProduct::LocalPrice() const {
  using VelPlugin::Localization::LanguageEnum;
  const bool chinese = VelPlugin::Localization::Localization::Language() == LanguageEnum::zh;
  // The fallback text, such as "$0.99"; each failed step below returns it.
  const std::string def =
      chinese ? "￥" + Engine::FormatGeneral(CNPrice) : "$" + Engine::FormatGeneral(USPrice);
  ClientConfig* config = Config();
  if (!config) return def;
  JTokenPtr prices = (*config)["IAPPrice"];
  if (!prices->IsValid()) return def;
  // Keyed by StoreID, the same key that Ready sends to the native layer.
  JTokenPtr price = prices[StoreID];
  if (!price || !price->IsValid()) return def;
  return price->OptString(JText(def)).value_or(def);
}

void IAPProduct::Consumable(std::function<void(const JArrayPtr& goods)> cb, bool isOnline) {
  auto done = [cb](const JArrayPtr& goods) {
    if (cb) Engine::Guard([&] { cb(goods); });
  };
  if (!PayOrder) return done(nullptr);
  // Copied out of the product, because UpdateProducts may drop it from the list before the payment
  // is answered. The answer lambda does not capture this.
  const bool offline = PayOrder->isOffine;
  JArrayPtr goods = Goods;
  auto nativePay = [](const JObjectPtr& info, std::function<void(const JObjectPtr&)> answer) {
    Client* client = Client::Ins();
    // A missing bridge is answered with null rather than left unanswered.
    if (!client || !client->Native) return answer(nullptr);
    client->Native->Order(info, std::move(answer));
  };
  PayOrder->StartPay(1, OtherInfo, nativePay, [done, offline, goods, isOnline](const JObjectPtr& answer) {
    if (!answer) return done(nullptr);
    // Offline is tested first, so an offline order hands out its payload even when isOnline is
    // set. A null payload becomes an empty array, because null tells the caller that nothing was
    // bought.
    if (offline) return done(goods ? goods : JArray::New());
    if (isOnline) return done(JArray::New());
    // Otherwise the goods are collected from the service, and the products are reloaded before the
    // caller hears of them, so its callback already sees the new list.
    VelGamePayOrder::GetPayResult([done](const JArrayPtr& paid) {
      if (!paid) return done(nullptr);
      Client* client = Client::Ins();
      IAPModule* iap = client ? client->IAP : nullptr;
      // The goods go to the buyer even when the product reload cannot run.
      if (!iap) return done(paid);
      iap->UpdateProducts([done, paid] { done(paid); });
    });
  });
}

// ---------------------------------------------------------------- IAPModule

void IAPModule::Init(Action cb) {
  if (Client* client = Client::Ins(); client && client->Native) {
    client->Native->RegisterEvent(Defines::IAPUpdateEvent,
                                  NativeEventListener(this, &IAPModule::OnPriceUpdate));
    client->Native->RegisterEvent(Defines::IAPResultEvent,
                                  NativeEventListener(this, &IAPModule::OnPayResultEvent));
  }
  if (cb) cb();
}

void IAPModule::Destroy() {
  if (Client* client = Client::Ins(); client && client->Native) {
    // The listeners are rebuilt from the same object and methods as in Init; the two lists must
    // stay in step.
    client->Native->RemoveEvent(Defines::IAPUpdateEvent,
                                NativeEventListener(this, &IAPModule::OnPriceUpdate));
    client->Native->RemoveEvent(Defines::IAPResultEvent,
                                NativeEventListener(this, &IAPModule::OnPayResultEvent));
  }
}

void IAPModule::Ready() {
  FetchPayResults();
  // Store ids exist only once the list has arrived, so the price request waits in the callback.
  UpdateProducts([self = std::weak_ptr<IAPModule*>(self_)] {
    IAPModule* iap = LiveModule(self);
    Client* client = Client::Ins();
    if (!iap || !client || !client->Native) return;
    JObjectPtr ids = JObject::New();
    // Store id to type number; a subscription is sent as 2.
    for (const auto& [id, product] : iap->Products)
      ids->Set(product->StoreID, static_cast<int>(product->Type));
    client->Native->UpdatePrice(ids);
  });
}

void IAPModule::FetchPayResults() {
  QueryResults([](const JArrayPtr& goods) {
    if (!goods || goods->Count() == 0) return;
    Engine::Log::Info("[VelGameCenter] paid goods: " + goods->ToString());
    EventOnPayResult.Trigger(goods);
  });
}

void IAPModule::UpdateProducts(Action cb) {
  std::string offline;
  if (auto text = VelPlugin::Update::UResources::Load<Engine::TextAsset>(OfflineIAPName))
    offline = text->Text();
  // The old products stay in place until the answer arrives. If the module is gone by then the
  // list is left alone, but cb still runs.
  VelGamePayOrder::GetOrderList(
      [self = std::weak_ptr<IAPModule*>(self_),
       cb](const std::vector<std::shared_ptr<VelGamePayOrder>>& orders) {
        if (IAPModule* iap = LiveModule(self)) {
          iap->Products.clear();
          for (const auto& order : orders) {
            if (iap->Products.contains(order->ID)) {
              Engine::Log::Error("[VelGameCenter] pay order " + std::to_string(order->ID) +
                                 " is listed twice; the first is kept");
              continue;
            }
            iap->Products.emplace(order->ID, std::make_shared<IAPProduct>(order));
          }
        }
        if (cb) Engine::Guard(cb);
      },
      offline);
}

std::vector<std::shared_ptr<IAPProduct>> IAPModule::GetProductList() const {
  std::vector<std::shared_ptr<IAPProduct>> list;
  for (const auto& [id, product] : Products) list.push_back(product);
  // The map yields ascending ids and the sort is stable, so products with equal OrderIndex stay in
  // id order: ids 3 and 5, both at index 1, come out as 3, 5.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->OrderIndex < b->OrderIndex; });
  return list;
}

void IAPModule::QueryResults(std::function<void(const JArrayPtr& goods)> cb) {
  VelGamePayOrder::GetPayResult(std::move(cb));
}

void IAPModule::OnPriceUpdate(const JObjectPtr& prices) {
  ClientConfig* config = Config();
  if (!config || !prices) return;
  // Merged into the node in use, so the texts show whichever layer holds "IAPPrice", and put into
  // the native layer as well.
  JTokenPtr current = (*config)["IAPPrice"];
  // Starting from the current object keeps the prices that this update does not mention.
  JObjectPtr merged = current->IsObject() ? current->AsObject() : JObject::New();
  merged->Merge(prices);
  JObjectPtr layer = JObject::New();
  layer->Set("IAPPrice", merged);
  config->UpdateNativeConfig(layer);
}

// The event's own data is not used; it only prompts a fresh query to the service.
void IAPModule::OnPayResultEvent(const JObjectPtr&) { FetchPayResults(); }

} // namespace GameClient
