#pragma once
// What every loopback test server shares: an io context run on its own thread, a TLS server
// context, and an acceptor on 127.0.0.1 at a free port. A server's Impl derives from this, calls
// UseCertificate (TLS only), Listen and Start in its constructor, and Stop before its own members
// go away (the io thread may still be touching them).

#include "tests/support/loopback_http.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <cstdint>
#include <exception>
#include <thread>
#include <utility>

namespace Engine::Testing {

struct LoopbackServerBase {
  boost::asio::io_context io;
  boost::asio::ssl::context tls{boost::asio::ssl::context::tls_server};
  boost::asio::ip::tcp::acceptor acceptor{io};
  std::thread thread;

  void UseCertificate(const TestCertificate& certificate) {
    tls.use_certificate_chain(boost::asio::buffer(certificate.certPem));
    tls.use_private_key(boost::asio::buffer(certificate.keyPem), boost::asio::ssl::context::pem);
  }

  // Opens the acceptor on 127.0.0.1 at a port the system picks; returns that port.
  std::uint16_t Listen(int backlog) {
    using tcp = boost::asio::ip::tcp;
    const tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(backlog);
    return acceptor.local_endpoint().port();
  }

  // Runs `accept()` (the accept loop, an awaitable) on the io thread; the loop ends quietly when
  // the acceptor fails or the server stops.
  template <class AcceptLoop> void Start(AcceptLoop accept) {
    boost::asio::co_spawn(
        io,
        [accept = std::move(accept)]() -> boost::asio::awaitable<void> {
          try {
            co_await accept();
          } catch (const std::exception&) {
          }
        },
        boost::asio::detached);
    thread = std::thread([this] { io.run(); });
  }

  void Stop() {
    io.stop();
    if (thread.joinable()) thread.join();
  }
};

} // namespace Engine::Testing
