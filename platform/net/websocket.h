#pragma once
// WebSocket client connections of one World (ws:// and wss://), over Boost.Beast on one I/O
// thread that the World's service owns. Open, message and close events arrive on that thread:
// subscribers must only hand work over to the main thread (under their own lock).
//
//   auto& sockets = Engine::Net::WebSockets::Of(world);
//   auto c = sockets.Create("wss://host/path");
//   c->Subscribe({.onOpen = ..., .onMessage = ..., .onClose = ...});
//   c->Open();  c->Send("text");  c->Close();
//
// Contract:
// - wss:// always verifies the peer's certificate chain and that it names the host (tests may name
//   the certificates they trust, never switch the check off);
// - an incoming message larger than the settings' cap ends the connection instead of filling
//   memory;
// - the close event comes exactly once per opened connection, after its open event if there was
//   one (a failed connect gives only the close event); nothing comes after Unsubscribe returns;
// - Send while the connection is not open drops the text.
// Create, Open, Send, Close and IsOpen may be called from any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class World;
}

namespace Engine::Net {

// Parts of a ws:// or wss:// address (scheme in any letter case, a host, an optional port).
struct WebSocketUrl {
  bool secure = false;
  std::string host; // without brackets for IPv6
  std::uint16_t port = 0;
  std::string target; // path and query, "/" at least
};
// nullopt for anything else: another scheme, no host, a bad port, spaces or control characters,
// user info, a fragment.
std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url);

struct WebSocketSettings {
  // PEM certificates trusted instead of the system's store (loopback tests); verification stays on.
  std::string trustedCertificatesPem;
  // Largest incoming message, in bytes.
  std::size_t maxMessageBytes = 1u << 20;
  // Seconds allowed for connecting and both handshakes.
  double connectTimeoutSeconds = 15.0;
};

struct WebSocketEvents {
  std::function<void()> onOpen;
  std::function<void(std::string text)> onMessage;
  std::function<void()> onClose;
};

class WebSocketConnection {
public:
  struct Impl;
  struct Core;
  WebSocketConnection(std::shared_ptr<Core> core, std::shared_ptr<Impl> impl);
  // Unsubscribes and closes.
  ~WebSocketConnection();
  WebSocketConnection(const WebSocketConnection&) = delete;
  WebSocketConnection& operator=(const WebSocketConnection&) = delete;

  // Replaces the subscribers; events already being delivered finish first.
  void Subscribe(WebSocketEvents events);
  // After it returns no event is delivered any more.
  void Unsubscribe();
  // Connects once; later calls do nothing.
  void Open();
  // The handshake has finished and the connection has not closed.
  bool IsOpen() const;
  // Queues one text frame (in order); dropped when not open.
  void Send(std::string text);
  // Starts the closing handshake (or ends a connect under way); the close event follows.
  void Close();

private:
  std::shared_ptr<Core> core_;
  std::shared_ptr<Impl> impl_;
};

// The connections of one World (World::Service<WebSockets>()). Its destruction ends every
// connection at once and joins the I/O thread.
class WebSockets {
public:
  explicit WebSockets(World& world);
  ~WebSockets();
  WebSockets(const WebSockets&) = delete;
  WebSockets& operator=(const WebSockets&) = delete;

  static WebSockets& Of(World& world);

  // A new, unopened connection; nullptr for an address ParseWebSocketUrl refuses.
  std::shared_ptr<WebSocketConnection> Create(std::string_view url);
  // For connections created afterwards.
  void SetSettings(WebSocketSettings settings);
  const WebSocketSettings& Settings() const { return settings_; }

private:
  std::shared_ptr<WebSocketConnection::Core> core_;
  WebSocketSettings settings_;
};

} // namespace Engine::Net
