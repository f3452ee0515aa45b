#pragma once
// Stand-ins for unit tests: a transport whose requests the test answers by hand, and a clock the
// test moves. Install both on a World's Http service:
//
//   auto fake = Engine::Net::FakeRequestFactory::Install(world, clock);
//   ... code under test sends ...
//   fake->Last()->Respond(200, "{}");   // delivered at the next frame's poll
//   clock.Advance(20.0);

#include "platform/net/http.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Net {

// Real seconds chosen by the test.
class FakeClock {
public:
  double Now() const { return *now_; }
  void Set(double seconds) { *now_ = seconds; }
  void Advance(double seconds) { *now_ += seconds; }
  // A time source that follows this clock (stays valid after the clock goes: it keeps the value).
  Http::TimeSource Source() const {
    return [now = now_] { return *now; };
  }

private:
  std::shared_ptr<double> now_ = std::make_shared<double>(0.0);
};

// One request as the fake transport holds it. Answers set here reach the request at the next poll,
// as a real transfer's would.
class FakeTransfer {
public:
  explicit FakeTransfer(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}

  const RequestOptions& Options() const { return request_->Options(); }
  std::string Url() const { return request_->Options().url; }
  std::string BodyText() const { return std::string(Options().body.begin(), Options().body.end()); }
  // The value of a request header ("" when absent).
  std::string Header(std::string_view name) const;
  const std::shared_ptr<WebRequest>& Request() const { return request_; }
  bool Aborted() const { return aborted_; }

  void Respond(long status, std::string_view body);
  void Fail(std::string error);
  void SetProgress(float progress) { progress_ = progress; }

private:
  friend class FakeRequestFactory;
  std::shared_ptr<WebRequest> request_;
  float progress_ = 0.0f;
  bool answered_ = false;
  bool failed_ = false;
  bool aborted_ = false;
  long status_ = 0;
  std::string body_;
  std::string error_;
};

class FakeRequestFactory : public RequestFactory {
public:
  // Makes a fake, installs it on the World's Http service (and the clock as its time source, when
  // given) and returns it.
  static std::shared_ptr<FakeRequestFactory> Install(World& world, const FakeClock* clock = nullptr);

  void Start(const std::shared_ptr<WebRequest>& request) override;
  void Poll() override;

  // Every request started, oldest first.
  const std::vector<std::shared_ptr<FakeTransfer>>& Transfers() const { return transfers_; }
  std::shared_ptr<FakeTransfer> Last() const { return transfers_.empty() ? nullptr : transfers_.back(); }
  // The newest request to a URL that contains text, or nullptr.
  std::shared_ptr<FakeTransfer> Find(std::string_view text) const;

private:
  std::vector<std::shared_ptr<FakeTransfer>> transfers_;
};

} // namespace Engine::Net
