#include "platform/net/websocket.h"

#include "platform/scene/world.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>

#include <cctype>
#include <charconv>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine::Net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// Lowers the case of text but not of prefix, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

} // namespace

std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url) {
  WebSocketUrl out;
  std::string_view rest;
  if (StartsWithNoCase(url, "ws://")) {
    rest = url.substr(5);
  } else if (StartsWithNoCase(url, "wss://")) {
    out.secure = true;
    rest = url.substr(6);
  } else {
    return std::nullopt;
  }
  // Refuses spaces, control characters and non-ASCII bytes anywhere in the address. A line break
  // in the target would otherwise end up inside the HTTP upgrade request.
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return std::nullopt;
  if (rest.find('#') != std::string_view::npos) return std::nullopt;
  const std::size_t slash = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, slash);
  out.target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (out.target.front() == '?') out.target.insert(out.target.begin(), '/');
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    // close == 1 is the empty pair "[]".
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    out.host = std::string(authority.substr(1, close - 1));
    for (char c : out.host)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
    // For "[::1]:8080" close is 4, the host is "::1" and after is ":8080". Anything but a colon
    // behind the bracket is refused, as is a colon with no digits.
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
      if (portText.empty()) return std::nullopt;
    }
  } else {
    // Cuts at the first colon, so an IPv6 host without brackets does not pass: "::1" leaves an
    // empty host, and "a:b:1" leaves the port text "b:1", which fails to parse.
    const std::size_t colon = authority.find(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) return std::nullopt;
    }
    if (out.host.empty()) return std::nullopt;
    for (char c : out.host)
      if (!IsHostChar(c)) return std::nullopt;
  }
  out.port = out.secure ? 443 : 80;
  if (!portText.empty()) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The end check refuses trailing characters such as "80a", and ec reports an empty number or
    // one too large for unsigned. The range check comes before the narrowing to 16 bits, where
    // 65616 would turn into 80.
    if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
      return std::nullopt;
    out.port = std::uint16_t(value);
  }
  return out;
}

// The I/O thread and its context, shared by the service and every connection handle, so a handle
// that outlives the service still posts safely (into a context that no longer runs).
struct WebSocketConnection::Core {
  asio::io_context io;
  // Keeps io.run() from returning while no connection has work pending; without it the thread
  // could end before the first Open.
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  std::thread thread;
  std::mutex mutex;
  bool stopped = false;

  template <class F> void Post(F&& fn) {
    // Held over both the check and the post, so no task is queued once Stop has set the flag.
    std::lock_guard lock(mutex);
    if (!stopped) asio::post(io, std::forward<F>(fn));
  }
  // Must not be called on the I/O thread, which cannot join itself. The lock is released before
  // the join, because a callback still running there may call Post and would otherwise wait for it
  // forever. Pending operations are abandoned, not completed.
  void Stop() {
    {
      std::lock_guard lock(mutex);
      if (stopped) return;
      stopped = true;
    }
    work.reset();
    io.stop();
    if (thread.joinable()) thread.join();
  }
};

struct WebSocketConnection::Impl : std::enable_shared_from_this<Impl> {
  using Plain = websocket::stream<beast::tcp_stream>;
  using Secure = websocket::stream<ssl::stream<beast::tcp_stream>>;

  Impl(asio::io_context& context, WebSocketUrl where, WebSocketSettings with)
      : io(context), url(std::move(where)), settings(std::move(with)) {}

  asio::io_context& io;
  WebSocketUrl url;
  WebSocketSettings settings;

  std::mutex eventsMutex;
  WebSocketEvents events;
  // Written on the I/O thread and read by IsOpen and Send on others, hence atomic.
  std::atomic<bool> open{false};
  std::atomic<bool> started{false};

  // I/O thread only.
  std::unique_ptr<ssl::context> tls;
  // Start creates one of the two streams according to the scheme; both are null before that.
  std::unique_ptr<Plain> plain;
  std::unique_ptr<Secure> secure;
  std::deque<std::string> outbox;
  // True from the moment a WriteLoop is spawned until it ends. A Beast stream allows one write at
  // a time, so this flag keeps a second loop from starting.
  bool writing = false;
  bool closing = false;
  bool ended = false;

  // Holds the mutex during the callback, which lets Unsubscribe wait for a delivery in progress. A
  // callback must therefore not call Subscribe or Unsubscribe on its own connection, or destroy
  // its last handle, as they lock the same non-recursive mutex. Send and Close do not take it.
  template <class F> void Emit(F&& deliver) {
    std::lock_guard lock(eventsMutex);
    deliver(events);
  }

  void Start() {
    auto self = shared_from_this();
    if (url.secure) {
      tls = std::make_unique<ssl::context>(ssl::context::tls_client);
      tls->set_verify_mode(ssl::verify_peer);
      boost::system::error_code ec;
      if (!settings.trustedCertificatesPem.empty())
        tls->add_certificate_authority(asio::buffer(settings.trustedCertificatesPem), ec);
      else
        tls->set_default_verify_paths(ec);
      secure = std::make_unique<Secure>(io, *tls);
      // Passing self by value puts it in the coroutine's frame, so the Impl and the stream
      // referred to stay alive after the handle is gone.
      asio::co_spawn(io, Run(self, *secure), asio::detached);
    } else {
      plain = std::make_unique<Plain>(io);
      asio::co_spawn(io, Run(self, *plain), asio::detached);
    }
  }

  template <class Stream> static asio::awaitable<void> Run(std::shared_ptr<Impl> self, Stream& ws) {
    try {
      co_await self->Connect(ws);
      // A Close during name resolution finds no open socket, so the attempt can still succeed.
      // This check then skips the open event and goes straight to the close event.
      if (!self->closing) {
        self->open = true;
        self->Emit([](WebSocketEvents& e) {
          if (e.onOpen) e.onOpen();
        });
        self->PumpWrites();
        beast::flat_buffer buffer;
        for (;;) {
          co_await ws.async_read(buffer, asio::use_awaitable);
          std::string text = beast::buffers_to_string(buffer.data());
          // Empties the buffer, as the next read would otherwise append to this message.
          buffer.consume(buffer.size());
          self->Emit([&](WebSocketEvents& e) {
            if (e.onMessage) e.onMessage(std::move(text));
          });
        }
      }
    } catch (const std::exception&) {
      // Refused, failed verification, timed out, closed by either side, or too large: all end here.
    }
    // The state changes before the close event, so a subscriber already sees IsOpen() return false
    // and PumpWrites starts no new loop. Closing the socket also fails a write still pending.
    self->open = false;
    self->ended = true;
    self->outbox.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    self->Emit([](WebSocketEvents& e) {
      if (e.onClose) e.onClose();
    });
  }

  template <class Stream> asio::awaitable<void> Connect(Stream& ws) {
    tcp::resolver resolver(io);
    const auto endpoints =
        co_await resolver.async_resolve(url.host, std::to_string(url.port), asio::use_awaitable);
    auto& lowest = beast::get_lowest_layer(ws);
    // One deadline covers the TCP connect and the TLS handshake; it starts after name resolution.
    // The WebSocket handshake gets its own below, so a setting of 15.0 gives 15000 ms to each
    // stage.
    lowest.expires_after(std::chrono::milliseconds(std::int64_t(settings.connectTimeoutSeconds * 1000.0)));
    co_await lowest.async_connect(endpoints, asio::use_awaitable);
    if constexpr (std::is_same_v<Stream, Secure>) {
      boost::system::error_code ec;
      // Used as a test: parsing sets ec for a name such as "localhost" and leaves it clear for
      // "::1".
      asio::ip::make_address(url.host, ec);
      // SNI only for names; the check below covers names and IP addresses alike.
      if (ec && !SSL_set_tlsext_host_name(ws.next_layer().native_handle(), url.host.c_str()))
        throw std::runtime_error("TLS: bad host name");
      // Has to be in place before the handshake, which is when the certificate is checked.
      ws.next_layer().set_verify_callback(ssl::host_name_verification(url.host));
      co_await ws.next_layer().async_handshake(ssl::stream_base::client, asio::use_awaitable);
    }
    // The WebSocket stream runs its own timers from here on; the TCP deadline left active would
    // cut off an established connection.
    lowest.expires_never();
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout =
        std::chrono::milliseconds(std::int64_t(settings.connectTimeoutSeconds * 1000.0));
    ws.set_option(timeouts);
    ws.read_message_max(settings.maxMessageBytes);
    ws.text(true);
    const bool defaultPort = url.port == (url.secure ? 443 : 80);
    // An IPv6 host gets its brackets back and a non-default port is added: "::1" with 8080 gives
    // "[::1]:8080", while "host" with 443 over TLS stays "host".
    std::string hostHeader = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    if (!defaultPort) hostHeader += ":" + std::to_string(url.port);
    co_await ws.async_handshake(hostHeader, url.target, asio::use_awaitable);
  }

  // Writes queued texts one after another, then the close frame when a close was asked for.
  void PumpWrites() {
    // Called after each change to the outbox or closing flag. If a loop is already running it
    // picks up the change itself, since it tests both again after each write.
    if (writing || ended || !open) return;
    if (outbox.empty() && !closing) return;
    writing = true;
    if (secure)
      asio::co_spawn(io, WriteLoop(shared_from_this(), *secure), asio::detached);
    else
      asio::co_spawn(io, WriteLoop(shared_from_this(), *plain), asio::detached);
  }

  template <class Stream> static asio::awaitable<void> WriteLoop(std::shared_ptr<Impl> self, Stream& ws) {
    try {
      while (!self->outbox.empty() && !self->closing) {
        // Moved into the frame because asio::buffer only refers to the bytes, and DoClose or Run
        // may clear the outbox while the write is suspended.
        std::string text = std::move(self->outbox.front());
        self->outbox.pop_front();
        co_await ws.async_write(asio::buffer(text), asio::use_awaitable);
      }
      if (self->closing && !self->ended)
        co_await ws.async_close(websocket::close_code::normal, asio::use_awaitable);
    } catch (const std::exception&) {
      // The read loop sees the same failure and reports the close.
    }
    // There is no suspension between the last look at the outbox and this line, so a text cannot
    // be queued in between and left unsent.
    self->writing = false;
  }

  // Drops texts still queued; one already being written is finished before the close frame. The
  // pending read in Run then fails, which leads to the close event.
  void DoClose() {
    if (closing || ended) return;
    closing = true;
    outbox.clear();
    if (open) {
      PumpWrites();
      return;
    }
    // Still connecting: end the attempt.
    beast::error_code ignored;
    if (secure) beast::get_lowest_layer(*secure).socket().close(ignored);
    if (plain) beast::get_lowest_layer(*plain).socket().close(ignored);
  }
};

WebSocketConnection::WebSocketConnection(std::shared_ptr<Core> core, std::shared_ptr<Impl> impl)
    : core_(std::move(core)), impl_(std::move(impl)) {}

WebSocketConnection::~WebSocketConnection() {
  // Unsubscribing first means the subscribers do not hear of the close that follows.
  Unsubscribe();
  Close();
}

// Events are not stored for later, so subscribe before Open to be sure of getting them all.
void WebSocketConnection::Subscribe(WebSocketEvents events) {
  std::lock_guard lock(impl_->eventsMutex);
  impl_->events = std::move(events);
}

void WebSocketConnection::Unsubscribe() {
  // Taken under the lock that every delivery holds: once this returns, nothing is delivered.
  WebSocketEvents old;
  {
    std::lock_guard lock(impl_->eventsMutex);
    // The old callbacks are destroyed when this function returns, outside the lock, so destructors
    // of captured objects do not run under it. The explicit reset is needed because a moved-from
    // std::function has an unspecified state.
    old = std::move(impl_->events);
    impl_->events = {};
  }
}

void WebSocketConnection::Open() {
  if (impl_->started.exchange(true)) return;
  core_->Post([impl = impl_] { impl->Start(); });
}

bool WebSocketConnection::IsOpen() const { return impl_->open; }

void WebSocketConnection::Send(std::string text) {
  if (!impl_->open) return;
  core_->Post([impl = impl_, text = std::move(text)]() mutable {
    // Checked again, as the connection may have closed between the call and this task.
    if (!impl->open || impl->closing) return;
    impl->outbox.push_back(std::move(text));
    impl->PumpWrites();
  });
}

void WebSocketConnection::Close() {
  core_->Post([impl = impl_] { impl->DoClose(); });
}

WebSockets::WebSockets(World&) : core_(std::make_shared<WebSocketConnection::Core>()) {
  // A raw pointer is enough here, as the destructor joins the thread before releasing core_.
  core_->thread = std::thread([core = core_.get()] { core->io.run(); });
}

WebSockets::~WebSockets() { core_->Stop(); }

WebSockets& WebSockets::Of(World& world) { return world.Service<WebSockets>(); }

std::shared_ptr<WebSocketConnection> WebSockets::Create(std::string_view url) {
  auto parsed = ParseWebSocketUrl(url);
  if (!parsed) return nullptr;
  // The Impl keeps its own copy of the settings, so a later SetSettings does not affect it.
  auto impl = std::make_shared<WebSocketConnection::Impl>(core_->io, std::move(*parsed), settings_);
  return std::make_shared<WebSocketConnection>(core_, std::move(impl));
}

void WebSockets::SetSettings(WebSocketSettings settings) { settings_ = std::move(settings); }

} // namespace Engine::Net
