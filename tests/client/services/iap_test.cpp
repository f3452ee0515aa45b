// Pay orders and products: parsing (offline resource and service list), price texts, offline and
// online purchases, pay results handed on to the progress store, store prices from "IAP.Update".
#include "client/gamecenter/vel_game_pay_order.h"
#include "client/services/iap_module.h"
#include "game/game.h"
#include "game/progress/game_module.h"
#include "library/localization/localization.h"
#include "platform/core/culture.h"
#include "platform/net/http.h"
#include "tests/client/client_fixture.h"
#include "tests/support/loopback_services.h"

namespace ClientTest {
namespace {

using GameClient::IAPModule;
using GameClient::IAPProduct;
using VelPlugin::VelGameCenter::VelGamePayOrder;
using namespace VelPlugin::Data::Json;
namespace Loc = VelPlugin::Localization;

class IAPTest : public ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    Host().SetResult("getDeviceID", GameClient::NativeValue("dev-9"));
    Host().SetResult("getPkgType", GameClient::NativeValue("tv"));
  }
  void TearDown() override {
    Loc::Localization::SetLanguage(Loc::LanguageEnum::en);
    ClientFixture::TearDown();
  }
  // The game-center client pointed at a server (the real transport).
  void UseServer(const std::string& baseUrl) {
    namespace GC = VelPlugin::VelGameCenter;
    GC::GameCenterEnvironment env;
    env.unixMillis = [this] { return unixSeconds * 1000; };
    env.root = [this] { return data_; };
    env.prefs = [this]() -> Engine::Preferences& { return *prefs_; };
    env.baseUrl = baseUrl;
    GC::VelGameCenter::SetEnvironment(std::move(env));
    Engine::Net::Http::Of(World()).SetFactory(nullptr);
  }
  bool Pump(const std::function<bool()>& done) {
    return Engine::Testing::PumpUntil([&] { Step(); }, done);
  }
  // Requests to the game center's order methods so far.
  std::size_t OrderRequests() const {
    std::size_t n = 0;
    for (const auto& t : http_->Transfers()) n += t->Url().find("/api/order/") != std::string::npos;
    return n;
  }
  std::size_t orderRequests = 0;
  // Products from the sample "OfflineIAP".
  IAPModule& Offline() {
    GameClient::Client& client = StartedClient();
    UseAssets(SourceDir() + "/tests/client/services/data");
    bool done = false;
    orderRequests = OrderRequests();
    client.IAP->UpdateProducts([&] { done = true; });
    EXPECT_TRUE(done); // before UpdateProducts returned
    return *client.IAP;
  }
};

TEST_F(IAPTest, OfflineResourceProducts) {
  IAPModule& iap = Offline();
  EXPECT_EQ(OrderRequests(), orderRequests); // no service request
  // The malformed record is skipped and the duplicate id keeps the first, both logged.
  ASSERT_EQ(iap.Products.size(), 2u);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "pay order skipped"));
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "pay order 1 is listed twice"));
  const IAPProduct& coins = *iap.Products.at(1);
  EXPECT_EQ(coins.Name, "100 coins");
  EXPECT_EQ(coins.Desc, "a handful");
  EXPECT_EQ(coins.ImgName, "coin1");
  EXPECT_EQ(coins.StoreID, "coins.small");
  EXPECT_FLOAT_EQ(coins.USPrice, 0.99f);
  EXPECT_TRUE(coins.PayOrder->isOffine);
  EXPECT_EQ(coins.OtherInfo->ToString(), R"({"productType":0,"desc":"a handful","payType":"test"})");
  EXPECT_EQ(iap.Products.at(2)->Type, GameClient::IAPProductType::NonConsumable);
  const auto list = iap.GetProductList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->ID, 2); // order 1 before order 2
  EXPECT_EQ(list[1]->ID, 1);
}

TEST_F(IAPTest, MalformedOfflineResourceNeverStopsTheStart) {
  for (const char* text : {"not json", "{\"id\":1}", "[1, \"x\", {\"id\":2}]"}) {
    int orders = -1;
    VelGamePayOrder::GetOrderList([&](const auto& list) { orders = int(list.size()); }, text);
    EXPECT_EQ(orders, 0) << text;
  }
}

TEST_F(IAPTest, PriceTexts) {
  IAPModule& iap = Offline();
  IAPProduct& coins = *iap.Products.at(1);
  IAPProduct& noAds = *iap.Products.at(2);
  struct Case {
    Loc::LanguageEnum language;
    std::string coins, noAds;
  };
  for (const Case& c :
       {Case{Loc::LanguageEnum::en, "$0.99", "$2.99"}, Case{Loc::LanguageEnum::zh, "￥6", "￥18"},
        Case{Loc::LanguageEnum::zht, "$0.99", "$2.99"}}) {
    Loc::Localization::SetLanguage(c.language);
    EXPECT_EQ(coins.LocalPrice(), c.coins);
    EXPECT_EQ(noAds.LocalPrice(), c.noAds);
  }
  // 7 significant digits, no ".0".
  IAPProduct odd;
  odd.USPrice = 1234.56789f;
  Loc::Localization::SetLanguage(Loc::LanguageEnum::en);
  EXPECT_EQ(odd.LocalPrice(), "$1234.568");
  odd.USPrice = 5.0f;
  EXPECT_EQ(odd.LocalPrice(), "$5");

  // Reported store prices win, and accumulate over two events.
  Host().RaiseEvent("IAP.Update", R"({"coins.small":"HK$7.80"})");
  Host().RaiseEvent("IAP.Update", R"({"other":"1"})");
  EXPECT_EQ(coins.LocalPrice(), "HK$7.80");
  EXPECT_EQ(noAds.LocalPrice(), "$2.99");
  const JObjectPtr native = GameClient::Client::Ins()->Config->NativeConfig;
  EXPECT_EQ(native["IAPPrice"]->ToString(), R"({"coins.small":"HK$7.80","other":"1"})");
}

TEST_F(IAPTest, StorePricesAskedAtReady) {
  GameClient::Client& client = StartedClient();
  UseAssets(SourceDir() + "/tests/client/services/data");
  Host().ClearCalls();
  client.IAP->Ready();
  EXPECT_EQ(Host().LastCall("updatePrice")->TextArg(0), R"({"coins.small":0,"noads":1})");
}

TEST_F(IAPTest, OfflinePurchase) {
  IAPModule& iap = Offline();
  const std::size_t requests = OrderRequests();
  JArrayPtr goods;
  bool called = false;
  iap.Products.at(1)->Consumable([&](const JArrayPtr& g) {
    called = true;
    goods = g;
  });
  auto order = Host().LastCall("order");
  ASSERT_TRUE(order);
  EXPECT_EQ(order->TextArg(0), R"({"id":1,"name":"coins_small","storeID":"coins.small","uid":"dev-9",)"
                               R"("usPrice":0.99,"cnPrice":6.0,"count":1,"desc":"a handful","type":0})");
  Host().Answer(order->CallbackId(1), R"({"paid":true})");
  Step();
  ASSERT_TRUE(called && goods);
  EXPECT_EQ(goods->ToString(), R"([{"type":0,"count":100}])");
  EXPECT_EQ(OrderRequests(), requests); // nothing asked of the service

  // Not paid: null.
  called = false;
  iap.Products.at(1)->Consumable([&](const JArrayPtr& g) {
    called = true;
    goods = g;
  });
  Host().Answer(Host().LastCall("order")->CallbackId(1), "null");
  Step();
  EXPECT_TRUE(called);
  EXPECT_FALSE(goods);

  IAPProduct none;
  called = false;
  none.Consumable([&](const JArrayPtr& g) {
    called = true;
    goods = g;
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(goods);
}

class IAPLoopback : public IAPTest {
protected:
  void SetUp() override {
    IAPTest::SetUp();
    UseServer(server.BaseUrl());
    server.SetOrders(R"([{"id":5,"name":"gems","payload":["gem"],"info":{"name":"Gems","type":0},)"
                     R"("usPrice":1.99,"cnPrice":12,"order":1,"googlePlayID":"gems"},)"
                     R"({"id":6,"name":"bad","payload":[]},)"
                     R"({"id":5,"name":"twice","payload":[],"info":{},"usPrice":1,"cnPrice":1,"order":2}])");
  }
  void TearDown() override {
    GameClient::Client::SetGameModuleFactory(nullptr);
    IAPTest::TearDown();
  }
  // A started client whose products came from the server.
  IAPModule& Online() {
    GameClient::Client& client = StartedClient();
    EXPECT_TRUE(Pump([&] { return client.IAP->Products.size() == 1; }));
    return *client.IAP;
  }
  Engine::Testing::PayServer server;
};

TEST_F(IAPLoopback, ServiceListAndParameters) {
  IAPModule& iap = Online();
  EXPECT_EQ(iap.Products.at(5)->Name, "Gems");
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "pay order skipped"));
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "pay order 5 is listed twice"));
  const JObjectPtr asked = JObject::Parse(server.Bodies("/api/order/getlist").at(0));
  EXPECT_EQ(asked["P"]->AsObject()->Keys(), (std::vector<std::string>{"appId", "pkgType", "udid", "uid"}));
  EXPECT_EQ(asked["P"]["pkgType"]->OptString(), "tv");
  EXPECT_EQ(asked["P"]["udid"]->OptString(), "dev-9");
  ASSERT_TRUE(Pump([&] { return Host().LastCall("updatePrice").has_value(); }));
  EXPECT_EQ(Host().LastCall("updatePrice")->TextArg(0), R"({"gems":0})");
}

TEST_F(IAPLoopback, PayResultsAreHandedOnNotDropped) {
  server.AddPaid(R"(["a","b"])", 2);
  server.AddPaid(R"(["c"])", 0);
  std::vector<std::string> handed;
  Game::InstallClientModules(); // the progress store in the Game slot
  GameClient::Client& client = StartClient();
  AnswerInit();
  Step();
  auto connection =
      IAPModule::EventOnPayResult.Connect([&](GameClient::ClientEvent&, const GameClient::EventArgs& a) {
        handed.push_back(std::any_cast<JArrayPtr>(a[0])->ToString());
      });
  ASSERT_TRUE(Pump([&] { return !handed.empty(); }));
  EXPECT_EQ(handed, std::vector<std::string>{R"(["a","b","a","b"])"});
  // The progress store got them too.
  ASSERT_TRUE(client.Game);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Info, R"(收到支付物品: ["a","b","a","b"])"));

  // A payment the native layer announces: the next results are asked for and handed on.
  server.AddPaid(R"([{"coin":10}])", 1);
  Host().RaiseEvent("IAP.Result", "{}");
  ASSERT_TRUE(Pump([&] { return handed.size() == 2; }));
  EXPECT_EQ(handed[1], R"([{"coin":10}])");
}

TEST_F(IAPLoopback, OnlinePurchases) {
  IAPModule& iap = Online();
  // Held: the reload after a purchase replaces the products.
  std::shared_ptr<IAPProduct> gems = iap.Products.at(5);
  server.SetCreateOrder(R"({"usPrice":2.5,"cnPrice":15,"orderId":"o-77","ext":{"k":1}})");
  Host().AutoAnswer("order", R"({"paid":true})", {1});

  // isOnline: the service delivers the goods; the caller gets an empty array.
  std::optional<std::string> got;
  gems->Consumable([&](const JArrayPtr& g) { got = g ? g->ToString() : "null"; }, true);
  ASSERT_TRUE(Pump([&] { return got.has_value(); }));
  EXPECT_EQ(*got, "[]");
  const JObjectPtr created = JObject::Parse(server.Bodies("/api/order/createorder").at(0));
  EXPECT_EQ(created["P"]->AsObject()->Keys(),
            (std::vector<std::string>{"appId", "pkgType", "udid", "uid", "id", "count", "payType"}));
  EXPECT_EQ(created["P"]["id"]->OptInt(0), 5);
  EXPECT_EQ(created["P"]["count"]->OptInt(0), 1);
  EXPECT_EQ(created["P"]["payType"]->OptString(), "test");
  EXPECT_EQ(Host().LastCall("order")->TextArg(0),
            R"({"id":5,"name":"gems","storeID":"gems","uid":"dev-9","usPrice":2.5,"cnPrice":15.0,)"
            R"("orderId":"o-77","count":1,"desc":"","type":0,"ext":{"k":1}})");

  // Not online: the pay results, then a product reload, then the goods.
  server.AddPaid(R"(["gem"])", 3);
  got.reset();
  gems->Consumable([&](const JArrayPtr& g) { got = g ? g->ToString() : "null"; });
  ASSERT_TRUE(Pump([&] { return got.has_value(); }));
  EXPECT_EQ(*got, R"(["gem","gem","gem"])");
  EXPECT_EQ(server.Bodies("/api/order/getlist").size(), 2u);

  // A malformed order (no "orderId") or a refused one completes with null, nothing paid.
  for (const char* reply : {R"({"P":{"usPrice":1,"cnPrice":1}})", R"({"E":"sold out"})", "garbage"}) {
    server.SetCreateOrderReply({.body = reply});
    const int orders = Host().CountOf("order");
    got.reset();
    gems->Consumable([&](const JArrayPtr& g) { got = g ? g->ToString() : "null"; });
    ASSERT_TRUE(Pump([&] { return got.has_value(); })) << reply;
    EXPECT_EQ(*got, "null") << reply;
    EXPECT_EQ(Host().CountOf("order"), orders) << reply;
  }
}

TEST_F(IAPLoopback, PayResultShapes) {
  GameClient::Client& client = StartedClient();
  struct Case {
    std::string result;
    std::string goods;
  };
  for (const Case& c :
       {Case{R"([{"payload":["a","b"],"count":2},{"payload":["c"],"count":0}])", R"(["a","b","a","b"])"},
        Case{R"({"not":"a list"})", "null"}, Case{"null", "null"},
        Case{R"([{"payload":"x","count":1},{"payload":["d"],"count":1}])", R"(["d"])"},
        Case{R"([{"payload":["e"],"count":2000000000}])", "[]"}}) {
    server.SetPayResultOverride(c.result);
    std::optional<std::string> goods;
    client.IAP->QueryResults([&](const JArrayPtr& g) { goods = g ? g->ToString() : "null"; });
    ASSERT_TRUE(Pump([&] { return goods.has_value(); })) << c.result;
    EXPECT_EQ(*goods, c.goods) << c.result;
  }
}

} // namespace
} // namespace ClientTest
