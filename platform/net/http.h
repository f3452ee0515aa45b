#pragma once
// Web requests of one World: GET, form POST and raw-body POST over http and https, polled once per
// frame on the main thread (the World's EarlyFrame stage), never a thread per request.
//
//   Engine::Net::Http& http = Engine::Net::Http::Of(world);
//   auto www = http.Send(Engine::Net::RequestOptions::Get("https://example.org/a"),
//                        [](Engine::Net::WebRequest& done) { /* done.Error(), done.Text() */ });
//
// Contract of every transport:
// - only http and https, redirects included; at most 5 redirects;
// - TLS peer and host verification always on (tests may name the certificates they trust, never
//   switch the check off);
// - an HTTP status of 400 or more is an error, so an error page never reads as a success;
// - a reply larger than the cap fails ("Reply too large") instead of filling memory;
// - error texts are short and user-safe (they may be shown as toasts): never a URL, a header, a
//   form body or a server text. Nothing here logs a URL or a body.
// Main thread only.

#include "platform/storage/files.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class World;
}

namespace Engine::Net {

// Error texts the layer reports (besides "HTTP error <status>").
inline constexpr std::string_view kErrorTimeOut = "TimeOut";
inline constexpr std::string_view kErrorAborted = "Request aborted";
inline constexpr std::string_view kErrorUnsupportedUrl = "Unsupported address";
inline constexpr std::string_view kErrorTooLarge = "Reply too large";

inline constexpr int kMaxRedirects = 5;
// Reply cap of a request that names none.
inline constexpr std::size_t kDefaultMaxReplyBytes = 32u << 20;

// An application/x-www-form-urlencoded form: fields keep the order they were added in; names and
// values are UTF-8, percent-encoded byte by byte (unreserved characters stay, space is "+").
class WebForm {
public:
  void AddField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
  }
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
  // "a=1&b=x+y".
  std::string Encode() const;

private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~ ("%20" for space), for query values.
std::string PercentEncode(std::string_view text);
// The form flavour: as PercentEncode but space becomes "+".
std::string FormEncode(std::string_view text);

enum class Method : std::uint8_t { Get, Post };

struct RequestOptions {
  Method method = Method::Get;
  std::string url;
  // Sent as one buffer with a Content-Length (no chunked transfer) for Post.
  Bytes body;
  // Extra request headers, in order ("Content-Type", "application/json").
  std::vector<std::pair<std::string, std::string>> headers;
  // Real seconds after which the layer aborts the request with the error "TimeOut"; 0 or less
  // never expires.
  double timeoutSeconds = 0.0;
  std::size_t maxReplyBytes = kDefaultMaxReplyBytes;

  static RequestOptions Get(std::string url);
  static RequestOptions PostForm(std::string url, const WebForm& form);
  static RequestOptions PostRaw(std::string url, Bytes body,
                                std::vector<std::pair<std::string, std::string>> headers);
};

// One request, started when it is made. Its state changes only inside the frame poll.
class WebRequest {
public:
  explicit WebRequest(RequestOptions options) : spec_(std::move(options)) {}
  virtual ~WebRequest() = default;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const RequestOptions& Options() const { return spec_; }
  bool IsDone() const { return done_; }
  // Download progress 0..1: 0 while the reply's size is unknown, 1 once done.
  float Progress() const { return done_ ? 1.0f : progress_; }
  // Empty on success; a short user-safe text otherwise.
  const std::string& Error() const { return error_; }
  bool HasError() const { return !error_.empty(); }
  // The HTTP status of the last reply (0 when none came).
  long Status() const { return status_; }
  const Bytes& Data() const { return data_; }
  std::string Text() const { return std::string(data_.begin(), data_.end()); }

  // Ends the transfer now and frees its connection; the request is done with kErrorAborted and its
  // completion callback is not called. Nothing for a finished request.
  void Abort();

  // ---- the transport's side (exactly one of Finish or Fail, once) ----
  void SetProgress(float progress) { progress_ = progress; }
  // A status of 400 or more becomes the error "HTTP error <status>" (the body stays readable).
  void Finish(long status, Bytes data);
  void Fail(std::string error);
  // What Abort calls to stop the transfer (set by the transport when it starts the request).
  void SetCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }

private:
  friend class Http;
  RequestOptions spec_;
  Bytes data_;
  std::string error_;
  std::function<void()> cancel_;
  std::function<void(WebRequest&)> onDone_;
  double startTime_ = 0.0;
  long status_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
  bool reported_ = false;
};

// Where requests go: the libcurl transport by default, a fake in unit tests.
class RequestFactory {
public:
  virtual ~RequestFactory() = default;
  // Begins the transfer of a request that has just been made (its options is checked already).
  virtual void Start(const std::shared_ptr<WebRequest>& request) = 0;
  // Advances pending transfers without blocking; finishes the ones that ended.
  virtual void Poll() = 0;
};

// Settings of the default transport.
struct TransportSettings {
  // PEM certificates that are trusted instead of the system's store (tests that talk to a loopback
  // https server); empty: the system's store. Verification stays on either way.
  std::string trustedCertificatesPem;
};

// The web-request service of one World (World::Service<Http>()).
class Http {
public:
  using Completion = std::function<void(WebRequest& request)>;
  using TimeSource = std::function<double()>;

  explicit Http(World& world);
  // Aborts whatever is still pending (no callbacks).
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  static Http& Of(World& world);

  // Starts a request. onDone (may be empty) runs once, inside a later poll, when the request
  // finishes, fails or times out; not after Abort. A URL that is not http(s) fails at the next poll
  // with kErrorUnsupportedUrl.
  std::shared_ptr<WebRequest> Send(RequestOptions options, Completion onDone = {});

  // Advances every transfer and runs the completions and time-outs that are due. The World calls
  // it once per frame; blocking helpers (tools) may call it too.
  void Poll();
  std::size_t PendingCount() const { return pending_.size(); }

  // Real seconds since start-up: the World's clock unless a time source is set (tests).
  double Now() const;
  void SetTimeSource(TimeSource source) { timeSource_ = std::move(source); }
  // Replaces the transport (nullptr: back to libcurl). Requests already pending stay with theirs.
  void SetFactory(std::shared_ptr<RequestFactory> factory);
  // Settings of the default transport; takes effect for requests sent afterwards.
  void SetTransportSettings(TransportSettings settings);

private:
  RequestFactory& Factory();

  World& world_;
  std::uint64_t stage_ = 0;
  TimeSource timeSource_;
  TransportSettings settings_;
  std::shared_ptr<RequestFactory> factory_;
  // Every transport used so far: a replaced one is still polled for the requests it holds.
  std::vector<std::shared_ptr<RequestFactory>> factories_;
  std::vector<std::shared_ptr<WebRequest>> pending_;
  bool polling_ = false;
};

// Whether a URL names http or https (case-insensitively) with a host part.
bool IsWebUrl(std::string_view url);

// The libcurl transport (one multi handle; every transfer polled without blocking).
std::shared_ptr<RequestFactory> MakeCurlTransport(TransportSettings settings);

} // namespace Engine::Net
