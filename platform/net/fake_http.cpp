/*
 * Keeps every started request in a list and lets a test set its answer by hand. An answer changes
 * only the FakeTransfer at first; Poll then copies it into the WebRequest. A test must therefore
 * let a poll run before it looks at the result.
 */
#include "platform/net/fake_http.h"

#include "platform/scene/world.h"

#include <cctype>

namespace Engine::Net {

namespace {
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
} // namespace

std::string FakeTransfer::Header(std::string_view name) const {
  // The first match wins when a header is given twice.
  for (const auto& [key, value] : Options().headers)
    if (SameNoCase(key, name)) return value;
  return {};
}

void FakeTransfer::Respond(long status, std::string_view body) {
  answered_ = true;
  status_ = status;
  body_ = std::string(body);
}

void FakeTransfer::Fail(std::string error) {
  failed_ = true;
  error_ = std::move(error);
}

std::shared_ptr<FakeRequestFactory> FakeRequestFactory::Install(World& world, const FakeClock* clock) {
  auto fake = std::make_shared<FakeRequestFactory>();
  Http& http = Http::Of(world);
  http.SetFactory(fake);
  if (clock) http.SetTimeSource(clock->Source());
  return fake;
}

void FakeRequestFactory::Start(const std::shared_ptr<WebRequest>& request) {
  auto transfer = std::make_shared<FakeTransfer>(request);
  std::weak_ptr<FakeTransfer> weak = transfer;
  // Weak, because the transfer owns the request and the request owns this function; a strong
  // pointer would keep both alive in a cycle.
  request->SetCancel([weak] {
    if (auto t = weak.lock()) t->aborted_ = true;
  });
  transfers_.push_back(std::move(transfer));
}

void FakeRequestFactory::Poll() {
  for (const auto& transfer : transfers_) {
    WebRequest& request = *transfer->request_;
    // Finished, aborted and timed-out requests stay listed for the test to inspect but get no
    // further answer.
    if (request.IsDone()) continue;
    request.SetProgress(transfer->progress_);
    // A failure wins if the test set both.
    if (transfer->failed_) {
      request.Fail(transfer->error_);
    } else if (transfer->answered_) {
      request.Finish(transfer->status_, Bytes(transfer->body_.begin(), transfer->body_.end()));
    }
  }
}

std::shared_ptr<FakeTransfer> FakeRequestFactory::Find(std::string_view text) const {
  for (auto it = transfers_.rbegin(); it != transfers_.rend(); ++it)
    if ((*it)->Url().find(text) != std::string::npos) return *it;
  return nullptr;
}

} // namespace Engine::Net
