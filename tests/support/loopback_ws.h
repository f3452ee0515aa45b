#pragma once
// A loopback WebSocket server for network tests (Boost.Beast on its own thread, 127.0.0.1, a free
// port), plain or TLS with a certificate made when the test runs. Every frame it receives is
// recorded (deciphered when the server has an AES key) and handed to a script that may answer;
// the test can also push frames, close politely or abruptly, and go silent.
//
//   LoopbackWsServer server;
//   server.SetScript([](const std::string& frame) { return std::vector<std::string>{...}; });
//   ... client connects to server.Url() ...
//   server.Send(R"({"T":"Kill","R":"bye"})");

#include "tests/support/loopback_http.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Testing {

class LoopbackWsServer {
public:
  // Answers to one received frame (plain JSON texts; the server enciphers them when keyed).
  using Script = std::function<std::vector<std::string>(const std::string& frame)>;

  struct Options {
    bool tls = false;
    TestCertificate certificate{}; // a fresh one when empty (tls only)
    // Both set: frames are AES text in both directions.
    std::string aesKey{};
    std::string aesIv{};
  };

  LoopbackWsServer();
  explicit LoopbackWsServer(Options options);
  ~LoopbackWsServer();
  LoopbackWsServer(const LoopbackWsServer&) = delete;
  LoopbackWsServer& operator=(const LoopbackWsServer&) = delete;

  // "ws://127.0.0.1:<port>/rpc" or "wss://...".
  std::string Url() const;
  std::uint16_t Port() const { return port_; }
  const std::string& CertificatePem() const;

  // The default script answers "Ping" with "Pong" and every "Req" with a "Resp" echoing its "P".
  void SetScript(Script script);
  static std::vector<std::string> EchoScript(const std::string& frame);

  // To the newest connection (enciphered when keyed); nothing when there is none.
  void Send(const std::string& frame);
  // A close frame to the newest connection.
  void Close();
  // The newest connection's socket is shut without a close frame.
  void Drop();

  // Frames received so far (deciphered), oldest first, over every connection.
  std::vector<std::string> Received() const;
  // Connections accepted (handshake done) so far.
  int Connections() const;
  void ClearReceived();
  // Waits (wall time) until pred holds over the received frames; false on time-out.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& pred,
               std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
};

} // namespace Engine::Testing
