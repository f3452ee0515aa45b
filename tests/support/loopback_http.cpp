/*
 * Serves scripted HTTP or HTTPS replies on the loopback interface and records what clients sent.
 * The constructor opens the port and starts one server thread, on which each connection runs as a
 * coroutine: Accept hands a socket to Session, which does the TLS handshake if needed and lets
 * Serve read requests, ask Answer for a reply and write it. The test's thread sets scripts and
 * reads the record through the public methods, and one mutex guards what both threads touch. The
 * remaining helpers make certificates, decode forms, inflate bodies and step a test until a
 * condition holds.
 */
#include "tests/support/loopback_http.h"

#include "tests/support/loopback_server_base.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace Engine::Testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lets write fill an in-memory BIO and returns its text. The data pointer belongs to the BIO, so
// the bytes are copied before BIO_free.
std::string PemOf(const std::function<int(BIO*)>& write) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  std::string out(data, std::size_t(n));
  BIO_free(bio);
  return out;
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate stands as both issuer and subject, since it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("test certificate: bad extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

} // namespace

// A '%' without two hex digits after it is kept as it stands: "%41" gives 4 * 16 + 1 = 65, 'A',
// while "100%" comes back unchanged.
std::string FormDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string LoopbackRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameNoCase(key, name)) return value;
  return {};
}

// Splits at each '&', then at the first '=', and decodes only afterwards, so an escaped '&' or '='
// stays within its value. "a=1&b" gives (a, 1) and (b, empty).
HeaderList LoopbackRequest::FormFields() const {
  HeaderList fields;
  std::string_view rest = body;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const std::size_t eq = pair.find('=');
    fields.emplace_back(FormDecode(pair.substr(0, eq)),
                        eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return fields;
}

// The first of several fields with the same name wins; unlike header names, case matters.
std::string LoopbackRequest::Field(std::string_view name) const {
  for (const auto& [key, value] : FormFields())
    if (key == name) return value;
  return {};
}

TestCertificate TestCertificate::Make() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("test certificate: no key");
  X509* cert = X509_new();
  // Version numbers count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::random_device{}() & 0x7fffffff));
  // Valid from an hour ago, so a client with a slightly slow clock still accepts it, until two
  // days ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 2 * 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  X509_set_issuer_name(cert, name);
  AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
  AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
  // The hash is taken over the public key, so the key must already be set.
  AddExtension(cert, NID_subject_key_identifier, "hash");
  // The signature covers the fields and extensions set above, so signing comes last.
  X509_sign(cert, key, EVP_sha256());
  TestCertificate out;
  out.certPem = PemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, cert); });
  out.keyPem = PemOf(
      [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

std::string InflateRaw(std::string_view data) {
  z_stream zs{};
  // Negative window bits tell zlib to expect raw deflate data, here with the largest window, 2^15
  // bytes.
  if (inflateInit2(&zs, -15) != Z_OK) return {};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = uInt(data.size());
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    // Input that ends too early makes inflate report Z_BUF_ERROR once it can make no progress, so
    // truncated data returns empty instead of looping.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      return {};
    }
    out.append(buffer, sizeof buffer - zs.avail_out);
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  return out;
}

// done is tested before the deadline, so a condition that already holds returns true without a
// step, and one met by the last step still counts.
bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct LoopbackHttpServer::Impl : LoopbackServerBase {
  bool https = false;
  TestCertificate certificate;

  mutable std::mutex mutex;
  std::map<std::string, Handler, std::less<>> scripts;
  LoopbackReply fallback{.status = 404};
  std::vector<LoopbackRequest> requests;

  // Records the request before choosing a reply, so hung and dropped requests are listed too. The
  // handler is copied and called after the lock is released, so it may itself use Script or
  // Requests without deadlocking.
  LoopbackReply Answer(const LoopbackRequest& request) {
    Handler handler;
    LoopbackReply reply;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      auto it = scripts.find(request.path);
      if (it != scripts.end())
        handler = it->second;
      else
        reply = fallback;
    }
    return handler ? handler(request) : reply;
  }

  template <class Stream> asio::awaitable<void> Serve(Stream& stream) {
    // Lives across requests because a read may take in bytes of the next request on the same
    // connection.
    beast::flat_buffer buffer;
    for (;;) {
      http::request_parser<http::string_body> parser;
      // 256 MiB, as Beast's default limit for request bodies is far smaller.
      parser.body_limit(std::uint64_t(256) << 20);
      co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
      const auto& in = parser.get();
      LoopbackRequest request;
      request.method = std::string(in.method_string());
      request.target = std::string(in.target());
      request.path = request.target.substr(0, request.target.find('?'));
      for (const auto& field : in)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      request.body = in.body();
      const bool keepAlive = in.keep_alive();
      LoopbackReply reply = Answer(request);

      asio::steady_timer timer(co_await asio::this_coro::executor);
      // This wait has no end of its own; it lasts until the io context stops.
      if (reply.hang) {
        timer.expires_at(asio::steady_timer::time_point::max());
        co_await timer.async_wait(asio::use_awaitable);
      }
      if (reply.delay.count() > 0) {
        timer.expires_after(reply.delay);
        co_await timer.async_wait(asio::use_awaitable);
      }
      if (reply.drop) co_return;

      std::string body = reply.body;
      body.append(reply.fillBytes, 'x');
      // Only the header goes through Beast, with the full body length announced; the body follows
      // as plain writes so that it can be split and paused.
      http::response<http::empty_body> head{http::status(reply.status), in.version()};
      head.set(http::field::server, "loopback");
      head.set(http::field::content_type, "application/json");
      for (const auto& [name, value] : reply.headers) head.set(name, value);
      head.content_length(body.size());
      head.keep_alive(keepAlive);
      http::response_serializer<http::empty_body> serializer(head);
      co_await http::async_write_header(stream, serializer, asio::use_awaitable);
      const int pieces = std::max(1, reply.pieces);
      // Rounded up so that there are at most pieces writes: 10 bytes in 3 pieces go out as 4, 4
      // and 2. An empty body gives a step of 0, but the loop is then not entered.
      const std::size_t step = (body.size() + std::size_t(pieces) - 1) / std::size_t(pieces);
      for (std::size_t at = 0; at < body.size(); at += step) {
        if (at > 0 && reply.pieceDelay.count() > 0) {
          timer.expires_after(reply.pieceDelay);
          co_await timer.async_wait(asio::use_awaitable);
        }
        const std::size_t n = std::min(step, body.size() - at);
        co_await asio::async_write(stream, asio::buffer(body.data() + at, n), asio::use_awaitable);
      }
      if (!keepAlive) co_return;
    }
  }

  asio::awaitable<void> Session(tcp::socket socket) {
    try {
      if (https) {
        ssl::stream<tcp::socket> stream(std::move(socket), tls);
        co_await stream.async_handshake(ssl::stream_base::server, asio::use_awaitable);
        co_await Serve(stream);
      } else {
        co_await Serve(socket);
      }
    } catch (const std::exception&) {
      // A client that went away, a refused handshake, a dropped reply: the session just ends.
    }
  }

  asio::awaitable<void> Accept() {
    for (;;) {
      tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
      // Each connection is its own coroutine, so a hung or delayed reply does not hold up the
      // others.
      asio::co_spawn(io, Session(std::move(socket)), asio::detached);
    }
  }
};

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(Options{}) {}

LoopbackHttpServer::LoopbackHttpServer(Options options) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.https = options.https;
  if (impl.https) {
    impl.certificate =
        options.certificate.certPem.empty() ? TestCertificate::Make() : std::move(options.certificate);
    impl.UseCertificate(impl.certificate);
  }
  // Listening starts before the accept loop, so the port is known and clients can connect as soon
  // as the constructor returns.
  port_ = impl.Listen(1024);
  impl.Start([&impl] { return impl.Accept(); });
}

// The thread must be joined before Impl's members are destroyed, since its coroutines use them.
LoopbackHttpServer::~LoopbackHttpServer() { impl_->Stop(); }

std::string LoopbackHttpServer::BaseUrl() const {
  return std::string(impl_->https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

const std::string& LoopbackHttpServer::CertificatePem() const { return impl_->certificate.certPem; }

void LoopbackHttpServer::Script(std::string path, LoopbackReply reply) {
  Script(std::move(path), [reply = std::move(reply)](const LoopbackRequest&) { return reply; });
}

void LoopbackHttpServer::Script(std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->scripts[std::move(path)] = std::move(handler);
}

void LoopbackHttpServer::SetDefault(LoopbackReply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(reply);
}

std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::vector<LoopbackRequest> LoopbackHttpServer::RequestsTo(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<LoopbackRequest> out;
  for (const auto& r : impl_->requests)
    if (r.path == path) out.push_back(r);
  return out;
}

std::size_t LoopbackHttpServer::RequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

void LoopbackHttpServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

} // namespace Engine::Testing
