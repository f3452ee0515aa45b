#include "library/resources/web_request.h"

#include <thread>

#include "platform/core/log.h"

namespace VelPlugin::Update {

namespace {

WebTransport& Transport() {
  static WebTransport transport;
  return transport;
}

} // namespace

void SetWebTransport(WebTransport transport) { Transport() = std::move(transport); }

std::optional<std::string> FileUrlPath(std::string_view url) {
  constexpr std::string_view scheme = "file://";
  if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
  std::string_view path = url.substr(scheme.size());
  if (path.empty()) return std::nullopt;
  return std::string(path);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  if (std::optional<std::string> path = FileUrlPath(request->url_)) {
    if (!Engine::Files::IsFile(*path)) {
      request->Fail("Cannot read " + request->url_ + ": no such file");
    } else if (std::optional<Engine::Bytes> bytes = Engine::Files::ReadAllBytes(*path)) {
      request->Complete(std::move(*bytes));
    } else {
      request->Fail("Cannot read " + request->url_);
    }
    return request;
  }
  const WebTransport& transport = Transport();
  if (!transport.start) {
    request->Fail("No web transport for " + request->url_);
    return request;
  }
  try {
    transport.start(request);
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
    if (!request->done_) request->Fail(std::string("Request failed: ") + e.what());
  }
  return request;
}

const std::string& WebRequest::Error() const {
  static const std::string none;
  return error_ ? *error_ : none;
}

bool WebRequest::Wait(std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (!done_) {
    const WebTransport& transport = Transport();
    if (!transport.poll) {
      Fail("No web transport for " + url_);
      break;
    }
    try {
      transport.poll();
    } catch (const std::exception& e) {
      Engine::Log::Exception(e);
    }
    if (done_) break;
    if (std::chrono::steady_clock::now() >= giveUp) {
      Fail("TimeOut");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done_ && !error_;
}

void WebRequest::Complete(Engine::Bytes data) {
  if (done_) return;
  data_ = std::move(data);
  done_ = true;
}

void WebRequest::Fail(std::string error) {
  if (done_) return;
  error_ = std::move(error);
  data_.clear();
  done_ = true;
}

} // namespace VelPlugin::Update
