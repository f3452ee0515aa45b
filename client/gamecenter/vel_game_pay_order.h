#pragma once
// Pay orders of the game-center service: records listed by "Order.GetList" (or held by the offline
// resource) with a name, goods, prices and a store id; orders created with "Order.CreateOrder" and
// paid through the native payment call; paid goods fetched with "Order.GetPayResult".
//
// Callers always get their callback, once: a malformed record is skipped (logged), a malformed
// order or pay result completes with null. Offline orders grant their goods on the native layer's
// word alone (no receipt check): that is what offline builds are. Main thread only.

#include "client/gamecenter/vel_game_center.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VelPlugin::VelGameCenter {

class VelGamePayOrder : public Data::Json::IToJson {
public:
  // Takes the order information and a callback that gets the answer (null when not paid).
  using NativePayFunc =
      std::function<void(const JObjectPtr& info, std::function<void(const JObjectPtr& answer)> cb)>;
  using ListCallback = std::function<void(const std::vector<std::shared_ptr<VelGamePayOrder>>& orders)>;
  using PayCallback = std::function<void(const JObjectPtr& answer)>;
  using GoodsCallback = std::function<void(const JArrayPtr& goods)>;

  int ID = 0;
  std::string Name;
  JArrayPtr Payload; // the goods one purchase gives
  JObjectPtr Info;   // "name", "desc", "img", "type"
  float UsPrice = 0.0f;
  float CnPrice = 0.0f;
  int OrderIndex = 0;
  std::string StoreID; // "googlePlayID", "" when absent
  bool isOffine = false;

  // Every member but "googlePlayID" read strictly: a missing or mistyped one throws.
  explicit VelGamePayOrder(const JObjectPtr& record);

  // {"id", "name", "storeID", "uid", "usPrice", "cnPrice"}.
  JObjectPtr ToJson() const override;

  // The service's list (offineIAP empty), else the orders of that JSON array text, marked offline
  // and handed over before the call returns (an unparsable text gives none). A network or service
  // error gives an empty list.
  static void GetOrderList(ListCallback cb, const std::string& offineIAP = {});
  // Creates the order (online) and lets the native layer take the payment; cb gets its answer, or
  // null when no order could be created.
  void StartPay(int count, const JObjectPtr& otherInfo, NativePayFunc nativePayFunc, PayCallback cb);
  // The goods of the paid orders (each order's payload "count" times), or null.
  static void GetPayResult(GoodsCallback cb);
};

} // namespace VelPlugin::VelGameCenter
