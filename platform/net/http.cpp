/*
 * Builds request bodies and URLs and runs each request from Send to its completion. Send records
 * the request as pending and gives it to the current transport, which later calls Finish or Fail;
 * these only store the outcome. Http::Poll advances the transports, applies time-outs, and then
 * removes finished requests and runs their callbacks, so a callback is never run by Send itself.
 */
#include "platform/net/http.h"

#include "platform/scene/guard.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cctype>

namespace Engine::Net {

namespace {

bool Unreserved(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

// Works on bytes, not characters: the two UTF-8 bytes C3 A9 become "%C3%A9". The unsigned
// conversion keeps bytes above 127 from giving a negative table index.
std::string Encode(std::string_view text, bool spaceAsPlus) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out.push_back(ch);
    } else if (c == ' ' && spaceAsPlus) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Only text is lowered, so prefix must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

} // namespace

std::string PercentEncode(std::string_view text) { return Encode(text, false); }
std::string FormEncode(std::string_view text) { return Encode(text, true); }

std::string WebForm::Encode() const {
  std::string out;
  for (const auto& [name, value] : fields_) {
    // Every field adds at least "=", so out is empty only before the first one, even if that field
    // has an empty name.
    if (!out.empty()) out.push_back('&');
    out += FormEncode(name);
    out.push_back('=');
    out += FormEncode(value);
  }
  return out;
}

bool IsWebUrl(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    if (StartsWithNoCase(url, scheme)) {
      const std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.front() != '/';
    }
  return false;
}

RequestOptions RequestOptions::Get(std::string url) {
  RequestOptions options;
  options.url = std::move(url);
  return options;
}

RequestOptions RequestOptions::PostForm(std::string url, const WebForm& form) {
  RequestOptions options;
  options.method = Method::Post;
  options.url = std::move(url);
  const std::string encoded = form.Encode();
  options.body.assign(encoded.begin(), encoded.end());
  options.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  return options;
}

RequestOptions RequestOptions::PostRaw(std::string url, Bytes body,
                                       std::vector<std::pair<std::string, std::string>> headers) {
  RequestOptions options;
  options.method = Method::Post;
  options.url = std::move(url);
  options.body = std::move(body);
  options.headers = std::move(headers);
  return options;
}

// ---- WebRequest ----

void WebRequest::Abort() {
  if (done_) return;
  // The function is taken out before it runs, so it cannot be called a second time. The request
  // itself stays in the pending list until the next poll drops it.
  if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  done_ = true;
  reported_ = true; // the caller asked: no completion
  onDone_ = nullptr;
  error_ = std::string(kErrorAborted);
}

// The first outcome wins; later calls are ignored. A 404 sets "HTTP error 404" and still keeps the
// data, while 399 and below leave the error empty.
void WebRequest::Finish(long status, Bytes data) {
  if (done_) return;
  cancel_ = nullptr;
  status_ = status;
  data_ = std::move(data);
  if (status >= 400) error_ = "HTTP error " + std::to_string(status);
  done_ = true;
}

void WebRequest::Fail(std::string error) {
  if (done_) return;
  cancel_ = nullptr;
  // An empty error means success to HasError, so a failure must always carry some text.
  error_ = error.empty() ? std::string("Network error") : std::move(error);
  done_ = true;
}

// ---- Http ----

Http::Http(World& world) : world_(world) {
  stage_ = world.AddFrameStage(FrameStage::EarlyFrame, [this](World&) { Poll(); });
}

Http::~Http() {
  // The stage's function captures this, so it is removed first. The requests are aborted while the
  // transports still exist, because their cancel functions call into them.
  world_.RemoveFrameStage(stage_);
  for (const auto& request : pending_) request->Abort();
  pending_.clear();
}

Http& Http::Of(World& world) { return world.Service<Http>(); }

double Http::Now() const { return timeSource_ ? timeSource_() : world_.GetClock().UnscaledTimeAsDouble(); }

void Http::SetFactory(std::shared_ptr<RequestFactory> factory) { factory_ = std::move(factory); }

void Http::SetTransportSettings(TransportSettings settings) {
  settings_ = std::move(settings);
  factory_.reset(); // the next request makes a transport with these settings
}

RequestFactory& Http::Factory() {
  if (!factory_) factory_ = MakeCurlTransport(settings_);
  // A transport enters the polled list with its first request and only once, however many requests
  // follow.
  if (std::find(factories_.begin(), factories_.end(), factory_) == factories_.end())
    factories_.push_back(factory_);
  return *factory_;
}

std::shared_ptr<WebRequest> Http::Send(RequestOptions options, Completion onDone) {
  auto request = std::make_shared<WebRequest>(std::move(options));
  request->onDone_ = std::move(onDone);
  request->startTime_ = Now();
  // Listed before the transport sees it, so a request that fails right away is still found and
  // reported by Poll.
  pending_.push_back(request);
  if (!IsWebUrl(request->Options().url))
    request->Fail(std::string(kErrorUnsupportedUrl));
  else
    Factory().Start(request);
  return request;
}

void Http::Poll() {
  if (polling_) return; // a completion that polls again (a blocking helper) waits for this walk
  polling_ = true;
  for (std::size_t i = 0; i < factories_.size(); ++i) {
    // Index and own reference keep this loop valid if the list grows meanwhile.
    const std::shared_ptr<RequestFactory> factory = factories_[i];
    Guard([&] { factory->Poll(); });
  }
  const double now = Now();
  // Completions may send new requests (appended, seen in this walk) or abort others.
  for (std::size_t i = 0; i < pending_.size();) {
    const std::shared_ptr<WebRequest> request = pending_[i];
    // Runs after the transports were polled, so a reply that arrived in this poll beats the
    // time-out. Sent at 5.0 with a limit of 20, a request expires once now reaches 25.0.
    if (!request->done_ && request->spec_.timeoutSeconds > 0.0 &&
        now - request->startTime_ >= request->spec_.timeoutSeconds) {
      // Stop the transfer and free its connection before reporting.
      if (auto cancel = std::exchange(request->cancel_, nullptr)) cancel();
      request->Fail(std::string(kErrorTimeOut));
    }
    if (!request->done_) {
      ++i;
      continue;
    }
    // Removed before the callback, which may append to the list. The next request moves into slot
    // i, so i stays as it is.
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!request->reported_) {
      request->reported_ = true;
      // Taking the callback out frees what it captured after the run, even a pointer to this same
      // request.
      if (auto onDone = std::exchange(request->onDone_, nullptr)) Guard([&] { onDone(*request); });
    }
  }
  polling_ = false;
}

} // namespace Engine::Net
