#pragma once
// Loopback stand-ins for the house-ad service and the game-center pay methods, on top of
// LoopbackHttpServer (loopback_http.h): scripted answers, hangs, garbage and oversized pictures,
// and a record of what was asked. Plus small PNG pictures made in the test.
//
//   HouseAdServer ads;
//   ads.SetAd(R"({"id":7,"type":1,"url":"https://x","img":")" + ads.PictureUrl("/p.png") + R"("})");
//   ads.SetPicture("/p.png", MakePng(4, 2));
//   PayServer pay;
//   pay.SetOrders(R"([{"id":1, ...}])");
//   pay.AddPaid(R"(["coin"])", 2);     // handed out once, by the next "Order.GetPayResult"

#include "tests/support/loopback_http.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Engine::Testing {

// A valid PNG of width x height pixels of one colour (RGBA).
std::string MakePng(int width, int height, std::uint32_t rgba = 0xff0000ffu);
// The first bytes of a PNG that claims width x height pixels (the header only; no pixel data).
std::string MakePngHeader(std::uint32_t width, std::uint32_t height);

class HouseAdServer {
public:
  HouseAdServer();
  LoopbackHttpServer& Http() { return server_; }
  std::string BaseUrl() const { return server_.BaseUrl(); }
  std::string PictureUrl(const std::string& path) const { return server_.BaseUrl() + path; }

  // "/api/Adv/get_adv" answers {"code":1,"msg":"ok","data":record}.
  void SetAd(const std::string& recordJson);
  // Any other answer to the fetch (garbage, a refusal, a hang).
  void SetFetchReply(LoopbackReply reply);
  // "/api/Adv/get_adv_reward" answers {"code":1,"msg":"ok","data":{"reward":reward}}.
  void SetReward(bool reward);
  void SetClaimReply(LoopbackReply reply);
  // A picture (content type image/png) at path.
  void SetPicture(const std::string& path, std::string bytes);

  std::vector<LoopbackRequest> Fetches() const { return server_.RequestsTo("/api/Adv/get_adv"); }
  std::vector<LoopbackRequest> Claims() const { return server_.RequestsTo("/api/Adv/get_adv_reward"); }

private:
  LoopbackHttpServer server_;
};

// The game-center pay methods: "/api/order/getlist", "/api/order/createorder",
// "/api/order/getpayresult", each answering {"P": result} to a raw-deflated {"P": params}.
class PayServer {
public:
  PayServer();
  LoopbackHttpServer& Http() { return server_; }
  std::string BaseUrl() const { return server_.BaseUrl(); }

  // The order list ("P" of getlist), JSON text.
  void SetOrders(std::string ordersJson);
  // The "P" of createorder (JSON text), or a whole reply.
  void SetCreateOrder(std::string resultJson);
  void SetCreateOrderReply(LoopbackReply reply);
  // Paid goods waiting: the next getpayresult hands out every waiting entry once.
  void AddPaid(std::string payloadJson, int count);
  // Any other answer to getpayresult (its "P" text).
  void SetPayResultOverride(std::string resultJson);

  // The inflated request bodies sent to a path ("/api/order/createorder"), oldest first.
  std::vector<std::string> Bodies(std::string_view path) const;

private:
  mutable std::mutex mutex_;
  std::string orders_ = "[]";
  std::vector<std::pair<std::string, int>> paid_;
  std::string payResultOverride_;
  LoopbackHttpServer server_; // last: stopped before the state its handlers read goes
};

} // namespace Engine::Testing
