#pragma once
// Loopback HTTP and HTTPS servers for network tests: they listen on 127.0.0.1 (a free port), run
// on their own thread, answer by path from a script and record every request. A reply can be
// delayed, hang until the server stops, drop the connection, stream its body in pieces, or be
// garbage or oversized. The HTTPS variant serves a certificate made when the test runs; only a
// client told to trust that certificate accepts it.
//
//   LoopbackHttpServer server;
//   server.Script("/ucenter/user/login_with_username", {.body = R"({"code":0})"});
//   ... client posts to server.BaseUrl() + "/ucenter/user/login_with_username" ...
//   server.Requests()[0].FormFields()

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct LoopbackReply {
  int status = 200;
  std::string body{};
  // Extra headers ("Content-Type" defaults to application/json; "Location" for redirects).
  HeaderList headers{};
  // Wait this long before answering.
  std::chrono::milliseconds delay{0};
  // Never answer (the connection stays open until the server stops).
  bool hang = false;
  // Close the connection without answering.
  bool drop = false;
  // Append this many 'x' bytes to the body (oversized replies without building them in the test).
  std::size_t fillBytes = 0;
  // Send the body in this many pieces, pausing pieceDelay between them (for progress).
  int pieces = 1;
  std::chrono::milliseconds pieceDelay{0};
};

struct LoopbackRequest {
  std::string method;
  std::string target; // path and query as sent
  std::string path;   // without the query
  HeaderList headers{};
  std::string body{};

  // The header's value ("" when absent); names compare case-insensitively.
  std::string Header(std::string_view name) const;
  // The body as an x-www-form-urlencoded form, decoded, in order.
  HeaderList FormFields() const;
  // The decoded value of a form field ("" when absent).
  std::string Field(std::string_view name) const;
};

// A self-signed certificate for 127.0.0.1 (subject and IP alternative name), made with OpenSSL.
struct TestCertificate {
  std::string certPem;
  std::string keyPem;
  static TestCertificate Make();
};

class LoopbackHttpServer {
public:
  using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

  struct Options {
    bool https = false;
    // The certificate served over https (a fresh one when empty).
    TestCertificate certificate;
  };

  LoopbackHttpServer();
  explicit LoopbackHttpServer(Options options);
  // Stops the server: hanging and delayed replies are cut off, the thread joined.
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  std::string BaseUrl() const;
  // The certificate's PEM (https only): what a test hands its client as the trusted store.
  const std::string& CertificatePem() const;

  // The reply for requests to a path (query ignored); a later script for the path replaces it.
  void Script(std::string path, LoopbackReply reply);
  void Script(std::string path, Handler handler);
  // The reply for paths without a script (404 with an empty body until set).
  void SetDefault(LoopbackReply reply);

  std::vector<LoopbackRequest> Requests() const;
  std::vector<LoopbackRequest> RequestsTo(std::string_view path) const;
  std::size_t RequestCount() const;
  void ClearRequests();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
};

// Inflates a raw DEFLATE stream (no zlib or gzip wrapper); empty when it does not inflate.
std::string InflateRaw(std::string_view data);

// Runs step (one frame) until done() holds, sleeping a millisecond between frames so real network
// traffic can happen; false when limit of wall time passed first. Frames stay deterministic in
// game time; only how many of them run depends on the machine.
bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Percent-decodes a form value ("+" is a space).
std::string FormDecode(std::string_view text);

} // namespace Engine::Testing
