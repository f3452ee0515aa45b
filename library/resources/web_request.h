#pragma once
// A GET request for a URL, finished later (an AsyncOperation routines can wait on). "file://"
// URLs are read from the local file system when the request is made; other schemes go to the
// installed web transport (the platform's HTTP client), and fail with an error while none is
// installed. Main thread only.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/routines/async_operation.h"
#include "platform/storage/files.h"

namespace VelPlugin::Update {

class WebRequest : public Engine::AsyncOperation {
public:
  // Starts a request (see above).
  static std::shared_ptr<WebRequest> Get(std::string url);

  const std::string& Url() const { return url_; }
  bool IsDone() const override { return done_; }
  // Set once the request failed (unreachable, missing file, refused scheme, "TimeOut").
  bool HasError() const { return error_.has_value(); }
  const std::string& Error() const;
  // The downloaded bytes (empty until done, and after an error).
  const Engine::Bytes& Data() const { return data_; }
  std::string Text() const { return std::string(data_.begin(), data_.end()); }

  // Blocks until the request is done or failed, driving the transport; gives up with the error
  // "TimeOut" after timeout of real time. Returns IsDone() && !HasError().
  bool Wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Called by a transport: exactly one of them, once.
  void Complete(Engine::Bytes data);
  void Fail(std::string error);

  explicit WebRequest(std::string url) : url_(std::move(url)) {}

private:
  std::string url_;
  Engine::Bytes data_;
  std::optional<std::string> error_;
  bool done_ = false;
};

// How requests for other schemes than "file" run: start begins one (and finishes it later
// through Complete or Fail); poll advances the pending ones and is called by blocking waits.
struct WebTransport {
  std::function<void(const std::shared_ptr<WebRequest>& request)> start;
  std::function<void()> poll;
};
// Installs the transport; an empty one goes back to "file://" only.
void SetWebTransport(WebTransport transport);

// The local path a "file://" URL names ("file:///a/b" -> "/a/b"); nullopt for other URLs.
std::optional<std::string> FileUrlPath(std::string_view url);

} // namespace VelPlugin::Update
