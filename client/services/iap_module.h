#pragma once
// The purchase module: purchasable products made from pay orders (the game-center service's list,
// or the text resource "OfflineIAP" when it holds one), their store price texts kept up to date
// through the native layer ("updatePrice", answered by the event "IAP.Update"), and purchases:
// create the order, let the native layer take the payment, hand the goods to the caller.
//
// Paid goods that the service hands out (at start and on the native "IAP.Result") are passed on
// with EventOnPayResult, so nothing the player paid for is dropped. Main thread only.

#include "client/core/base_module.h"
#include "client/core/client_event.h"
#include "client/gamecenter/vel_game_pay_order.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameClient {

enum class IAPProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

class IAPProduct {
public:
  using VelGamePayOrder = VelPlugin::VelGameCenter::VelGamePayOrder;
  using JArrayPtr = VelPlugin::Data::Json::JArrayPtr;
  using JObjectPtr = VelPlugin::Data::Json::JObjectPtr;

  int ID = 0;
  std::string Name;    // the order's info "name"
  std::string Desc;    // info "desc"
  std::string ImgName; // info "img"
  IAPProductType Type = IAPProductType::Consumable;
  JArrayPtr Goods; // the order's payload
  float CNPrice = 0.0f;
  float USPrice = 0.0f;
  int OrderIndex = 0;
  std::string StoreID;
  std::shared_ptr<VelGamePayOrder> PayOrder;
  // {"productType", "desc", "payType": the configuration's TypeName}.
  JObjectPtr OtherInfo;

  IAPProduct() = default;
  explicit IAPProduct(std::shared_ptr<VelGamePayOrder> order);

  // The reported store price text for StoreID, else "$" + the dollar price ("￥" + the yuan price
  // in Simplified Chinese), numbers in the current culture's general format.
  std::string LocalPrice() const;
  // Buys one unit; cb gets the goods (offline: the order's payload; online with isOnline: an
  // empty array, the service delivers them), or null when nothing was bought.
  void Consumable(std::function<void(const JArrayPtr& goods)> cb, bool isOnline = false);
};

class IAPModule : public BaseModule {
public:
  using JArrayPtr = VelPlugin::Data::Json::JArrayPtr;

  // The offline pay-order resource.
  static constexpr std::string_view OfflineIAPName = "OfflineIAP";

  // Raised with the paid goods (a JArrayPtr) whenever the service hands some out.
  static inline ClientEvent EventOnPayResult;

  // Product id -> product.
  std::map<int, std::shared_ptr<IAPProduct>> Products;

  // Listens to "IAP.Update" and "IAP.Result", then calls cb.
  void Init(Action cb) override;
  // Fetches the pay results (passed on), reloads the products, then sends their store ids to the
  // native layer.
  void Ready() override;
  void Destroy() override;

  // Reloads Products (a duplicate id keeps the first, logged), then calls cb when given.
  void UpdateProducts(Action cb);
  // Every product, by OrderIndex.
  std::vector<std::shared_ptr<IAPProduct>> GetProductList() const;
  void QueryResults(std::function<void(const JArrayPtr& goods)> cb);

  // The listeners.
  void OnPriceUpdate(const VelPlugin::Data::Json::JObjectPtr& prices);
  void OnPayResultEvent(const VelPlugin::Data::Json::JObjectPtr& data);

private:
  // Fetches the pay results and passes non-empty ones on.
  void FetchPayResults();
  std::shared_ptr<IAPModule*> self_ = std::make_shared<IAPModule*>(this);
};

} // namespace GameClient
