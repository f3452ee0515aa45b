/*
 * Runs a WebSocket server on an io thread and lets test code steer it from other threads. Accept
 * spawns one RunSession per socket, which does the TLS handshake if asked and then loops in Serve,
 * where a frame is deciphered, recorded, passed to the script and its answers queued. Queue and
 * Pump start a WriteLoop that drains the session's outbox one frame at a time. Script, received
 * frames and the connection count are shared under the mutex; sessions and newest belong to the io
 * thread, so Send, Close and Drop post their work there.
 */
#include "tests/support/loopback_ws.h"

#include "tests/support/loopback_server_base.h"

#include "library/json/json.h"
#include "library/security/aes_util.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

namespace Engine::Testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
namespace Json = VelPlugin::Data::Json;

namespace {

// One accepted connection; every member is touched on the server thread only.
struct Session {
  using Plain = websocket::stream<beast::tcp_stream>;
  using Secure = websocket::stream<ssl::stream<beast::tcp_stream>>;
  // RunSession sets exactly one of plain and secure before Serve starts, and the other code picks
  // the stream by testing secure.
  std::unique_ptr<Plain> plain;
  std::unique_ptr<Secure> secure;
  std::deque<std::string> outbox;
  // True while a WriteLoop runs for this session; a Beast stream allows just one write in
  // progress, so Pump must not start a second.
  bool writing = false;
  bool closing = false;
  bool ended = false;

  // Goes below the WebSocket and TLS layers, so Drop can cut the TCP connection without a close
  // frame or a TLS shutdown.
  tcp::socket& Socket() {
    return secure ? beast::get_lowest_layer(*secure).socket() : beast::get_lowest_layer(*plain).socket();
  }
};

} // namespace

struct LoopbackWsServer::Impl : LoopbackServerBase, std::enable_shared_from_this<Impl> {
  Options options;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  Script script = &LoopbackWsServer::EchoScript;
  std::vector<std::string> received;
  int connections = 0;
  std::shared_ptr<Session> newest; // server thread only

  // Both key and IV are needed; with just one set, frames pass as plain text.
  bool Keyed() const { return !options.aesKey.empty() && !options.aesIv.empty(); }
  std::string Wrap(const std::string& text) const {
    return Keyed() ? VelPlugin::Security::AESUtil::Encrypt(text, options.aesKey, options.aesIv) : text;
  }
  std::string Unwrap(const std::string& text) const {
    if (!Keyed()) return text;
    try {
      return VelPlugin::Security::AESUtil::Decrypt(text, options.aesKey, options.aesIv);
    } catch (const std::exception&) {
      // A frame that fails to decrypt is still recorded, marked: "abc" becomes
      // "<undecipherable>abc", and the session goes on.
      return "<undecipherable>" + text;
    }
  }

  // Frames queued after a close was requested or the session ended are dropped, so nothing follows
  // the close frame.
  void Queue(const std::shared_ptr<Session>& s, std::string frame) {
    if (s->ended || s->closing) return;
    s->outbox.push_back(Wrap(frame));
    Pump(s);
  }
  void Pump(const std::shared_ptr<Session>& s) {
    if (s->writing || s->ended) return;
    if (s->outbox.empty() && !s->closing) return;
    s->writing = true;
    asio::co_spawn(io, WriteLoop(shared_from_this(), s), asio::detached);
  }
  // Taking self by value keeps the Impl alive for as long as the coroutine is suspended in a
  // write.
  static asio::awaitable<void> WriteLoop(std::shared_ptr<Impl> self, std::shared_ptr<Session> s) {
    try {
      while (!s->outbox.empty()) {
        // The frame moves into a local because the buffer must outlive the asynchronous write,
        // while Queue may push to the outbox meanwhile; the loop then picks those frames up too.
        std::string text = std::move(s->outbox.front());
        s->outbox.pop_front();
        if (s->secure)
          co_await s->secure->async_write(asio::buffer(text), asio::use_awaitable);
        else
          co_await s->plain->async_write(asio::buffer(text), asio::use_awaitable);
      }
      // Checked after the outbox is empty, so frames queued before Close go out ahead of the close
      // frame.
      if (s->closing && !s->ended) {
        if (s->secure)
          co_await s->secure->async_close(websocket::close_code::normal, asio::use_awaitable);
        else
          co_await s->plain->async_close(websocket::close_code::normal, asio::use_awaitable);
      }
    } catch (const std::exception&) {
    }
    s->writing = false;
    (void)self;
  }

  template <class Stream> asio::awaitable<void> Serve(std::shared_ptr<Session> s, Stream& ws) {
    co_await ws.async_accept(asio::use_awaitable);
    ws.text(true);
    {
      std::lock_guard lock(mutex);
      ++connections;
    }
    changed.notify_all();
    // Send posts to this same thread, so a test that sees the new count before this assignment
    // still reaches this session.
    newest = s;
    beast::flat_buffer buffer;
    for (;;) {
      co_await ws.async_read(buffer, asio::use_awaitable);
      const std::string frame = Unwrap(beast::buffers_to_string(buffer.data()));
      // async_read appends to the buffer, so the old frame must be consumed or it would prefix the
      // next one.
      buffer.consume(buffer.size());
      Script now;
      {
        std::lock_guard lock(mutex);
        received.push_back(frame);
        // The script is copied and run outside the lock, so it may call Received or SetScript
        // without deadlock.
        now = script;
      }
      changed.notify_all();
      if (now)
        for (std::string& answer : now(frame)) Queue(s, std::move(answer));
    }
  }

  asio::awaitable<void> RunSession(tcp::socket socket) {
    auto s = std::make_shared<Session>();
    try {
      if (options.tls) {
        s->secure = std::make_unique<Session::Secure>(std::move(socket), tls);
        co_await s->secure->next_layer().async_handshake(ssl::stream_base::server, asio::use_awaitable);
        co_await Serve(s, *s->secure);
      } else {
        s->plain = std::make_unique<Session::Plain>(std::move(socket));
        co_await Serve(s, *s->plain);
      }
    } catch (const std::exception&) {
    }
    s->ended = true;
    // A later connection may have taken over newest, so only the session's own entry is cleared;
    // an older open connection is not promoted.
    if (newest == s) newest.reset();
  }

  asio::awaitable<void> Accept() {
    for (;;) {
      tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
      asio::co_spawn(io, RunSession(std::move(socket)), asio::detached);
    }
  }
};

LoopbackWsServer::LoopbackWsServer() : LoopbackWsServer(Options{}) {}

LoopbackWsServer::LoopbackWsServer(Options options) : impl_(std::make_shared<Impl>()) {
  Impl& impl = *impl_;
  impl.options = std::move(options);
  if (impl.options.tls) {
    // Stored back into the options so that CertificatePem returns the certificate in use.
    if (impl.options.certificate.certPem.empty()) impl.options.certificate = TestCertificate::Make();
    impl.UseCertificate(impl.options.certificate);
  }
  port_ = impl.Listen(64);
  impl.Start([&impl] { return impl.Accept(); });
}

LoopbackWsServer::~LoopbackWsServer() { impl_->Stop(); }

std::string LoopbackWsServer::Url() const {
  return std::string(impl_->options.tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) + "/rpc";
}

const std::string& LoopbackWsServer::CertificatePem() const { return impl_->options.certificate.certPem; }

void LoopbackWsServer::SetScript(Script script) {
  std::lock_guard lock(impl_->mutex);
  impl_->script = std::move(script);
}

// A request such as {"T":"Req","ID":3,"P":[1]} yields a "Resp" with the same ID and P; text that
// does not parse, or another "T", yields no answer.
std::vector<std::string> LoopbackWsServer::EchoScript(const std::string& frame) {
  auto obj = Json::JObject::OptParse(frame, nullptr);
  if (!obj) return {};
  const std::string type = obj["T"]->OptString();
  if (type == "Ping") {
    auto pong = Json::JObject::New();
    pong->Set("T", Json::JString::New("Pong"));
    pong->Set("P", obj["P"]);
    return {pong->ToString()};
  }
  if (type == "Req") {
    auto resp = Json::JObject::New();
    resp->Set("T", Json::JString::New("Resp"));
    resp->Set("ID", obj["ID"]);
    if (obj["P"]->IsValid()) resp->Set("P", obj["P"]);
    return {resp->ToString()};
  }
  return {};
}

void LoopbackWsServer::Send(const std::string& frame) {
  asio::post(impl_->io, [impl = impl_, frame] {
    if (impl->newest) impl->Queue(impl->newest, frame);
  });
}

void LoopbackWsServer::Close() {
  asio::post(impl_->io, [impl = impl_] {
    if (!impl->newest) return;
    impl->newest->closing = true;
    impl->Pump(impl->newest);
  });
}

void LoopbackWsServer::Drop() {
  asio::post(impl_->io, [impl = impl_] {
    if (!impl->newest) return;
    beast::error_code ignored;
    // Error codes are ignored because the peer may already be gone; the pending read then fails
    // and ends RunSession.
    impl->newest->Socket().shutdown(tcp::socket::shutdown_both, ignored);
    impl->newest->Socket().close(ignored);
  });
}

std::vector<std::string> LoopbackWsServer::Received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

int LoopbackWsServer::Connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

void LoopbackWsServer::ClearReceived() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
}

// The predicate runs with the mutex held, so it must use its argument and not call Received or
// Connections, which would lock again.
bool LoopbackWsServer::WaitFor(const std::function<bool(const std::vector<std::string>&)>& pred,
                               std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return pred(impl_->received); });
}

} // namespace Engine::Testing
