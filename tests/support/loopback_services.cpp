/*
 * Builds PNG files in memory and scripts loopback servers that stand in for an ad service and a
 * pay service. The PNG helpers write a signature followed by chunks. Most replies are fixed JSON
 * set per path, but the pay server builds its order list and pay result at request time, under a
 * mutex, because those handlers run on the server's thread while the test changes the state from
 * its own.
 */
#include "tests/support/loopback_services.h"

#include <zlib.h>

namespace Engine::Testing {

namespace {
// Most significant byte first, as PNG stores integers: 1920 becomes 00 00 07 80.
void Be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

// The length counts the data alone, while the checksum covers the type and the data.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Be32(png, std::uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Be32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

std::string Ihdr(std::uint32_t width, std::uint32_t height) {
  std::string ihdr;
  Be32(ihdr, width);
  Be32(ihdr, height);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
  return ihdr;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

LoopbackReply Json(std::string body) { return LoopbackReply{.body = std::move(body)}; }
} // namespace

// rgba holds red in its highest byte, so 0xff0000ff is opaque red. Each row adds one filter byte:
// a 2 by 2 picture has 2 * (1 + 2 * 4) = 18 raw bytes.
std::string MakePng(int width, int height, std::uint32_t rgba) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0'); // no filter
    for (int x = 0; x < width; ++x)
      for (int shift = 24; shift >= 0; shift -= 8) raw.push_back(char((rgba >> shift) & 0xff));
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           uLong(raw.size()));
  // compress has replaced the upper bound in size with the packed length.
  packed.resize(size);
  std::string png = kSignature;
  Chunk(png, "IHDR", Ihdr(std::uint32_t(width), std::uint32_t(height)));
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

std::string MakePngHeader(std::uint32_t width, std::uint32_t height) {
  std::string png = kSignature;
  Chunk(png, "IHDR", Ihdr(width, height));
  return png;
}

// ---------------------------------------------------------------- house ads

HouseAdServer::HouseAdServer() {
  SetFetchReply(Json(R"({"code":0,"msg":"no ad"})"));
  SetReward(true);
}

// The record is inserted as raw JSON text, neither quoted nor checked.
void HouseAdServer::SetAd(const std::string& recordJson) {
  SetFetchReply(Json(R"({"code":1,"msg":"ok","data":)" + recordJson + "}"));
}

void HouseAdServer::SetFetchReply(LoopbackReply reply) {
  server_.Script("/api/Adv/get_adv", std::move(reply));
}

void HouseAdServer::SetReward(bool reward) {
  SetClaimReply(
      Json(std::string(R"({"code":1,"msg":"ok","data":{"reward":)") + (reward ? "true" : "false") + "}}"));
}

void HouseAdServer::SetClaimReply(LoopbackReply reply) {
  server_.Script("/api/Adv/get_adv_reward", std::move(reply));
}

void HouseAdServer::SetPicture(const std::string& path, std::string bytes) {
  server_.Script(path, LoopbackReply{.body = std::move(bytes), .headers = {{"Content-Type", "image/png"}}});
}

// ---------------------------------------------------------------- pay

PayServer::PayServer() {
  server_.Script("/api/order/getlist", [this](const LoopbackRequest&) {
    std::lock_guard lock(mutex_);
    return Json(R"({"P":)" + orders_ + "}");
  });
  SetCreateOrder(R"({"usPrice":0.99,"cnPrice":6,"orderId":"ord-1"})");
  server_.Script("/api/order/getpayresult", [this](const LoopbackRequest&) {
    std::lock_guard lock(mutex_);
    // An override leaves paid_ untouched, so the paid orders are still handed out once the
    // override is set back to empty.
    if (!payResultOverride_.empty()) return Json(R"({"P":)" + payResultOverride_ + "}");
    // Each paid order is handed out once, as the service does.
    std::string list = "[";
    for (std::size_t i = 0; i < paid_.size(); ++i)
      list += (i ? "," : "") + std::string(R"({"payload":)") + paid_[i].first + R"(,"count":)" +
              std::to_string(paid_[i].second) + "}";
    paid_.clear();
    return Json(R"({"P":)" + list + "]}");
  });
}

void PayServer::SetOrders(std::string ordersJson) {
  std::lock_guard lock(mutex_);
  orders_ = std::move(ordersJson);
}

void PayServer::SetCreateOrder(std::string resultJson) {
  SetCreateOrderReply(Json(R"({"P":)" + resultJson + "}"));
}

void PayServer::SetCreateOrderReply(LoopbackReply reply) {
  server_.Script("/api/order/createorder", std::move(reply));
}

void PayServer::AddPaid(std::string payloadJson, int count) {
  std::lock_guard lock(mutex_);
  paid_.emplace_back(std::move(payloadJson), count);
}

void PayServer::SetPayResultOverride(std::string resultJson) {
  std::lock_guard lock(mutex_);
  payResultOverride_ = std::move(resultJson);
}

// One entry per request, in order of arrival; a body that does not inflate yields an empty string.
std::vector<std::string> PayServer::Bodies(std::string_view path) const {
  std::vector<std::string> bodies;
  for (const LoopbackRequest& r : server_.RequestsTo(path)) bodies.push_back(InflateRaw(r.body));
  return bodies;
}

} // namespace Engine::Testing
