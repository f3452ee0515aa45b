#pragma once
// A scriptable native layer for tests (target client_native_fake). It records every call, names a
// method for every function id (unless told otherwise), returns scripted results, and answers
// callbacks either by hand (now, as the native layer calling the proxy) or automatically one frame
// later.
//
//   auto host = std::make_shared<FakeNativeHost>();
//   NativeModule::InstallHost(host);
//   host->AutoAnswer("init", R"({"Config": {"SupportIAP": true}})");
//   ... client->Init(...) ...
//   host->Answer(host->LastCall("showVideoAds")->CallbackId(2), R"({"Status": true})");

#include "client/native/native_answer_queue.h"
#include "client/native/native_host.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameClient {

class FakeNativeHost : public INativeHost {
public:
  struct Call {
    std::string method; // the method name the call went to
    NativeArgs args;
    // The argument at index as a callback id (-1 when it is none).
    int CallbackId(std::size_t index) const;
    // The argument at index as text ("" when it is none).
    std::string TextArg(std::size_t index) const;
  };

  // ---- scripting ----
  // Function id -> method name; "" makes the host name no method for it. Unscripted ids are
  // named by their table name.
  void SetMethodName(int id, std::string method) { methodNames_[id] = std::move(method); }
  // What a method returns.
  void SetResult(const std::string& method, NativeValue result) { results_[method] = std::move(result); }
  // Answers every later call of method: its callback ids (arguments at the indexes given, the last
  // one by default) get content one frame later, through the answer queue.
  void AutoAnswer(const std::string& method, std::string content, std::vector<std::size_t> callbackArgs = {});
  void StopAutoAnswer(const std::string& method) { autoAnswers_.erase(method); }
  void SetRunsOnDevice(bool device) { device_ = device; }

  // ---- the native layer calling back, now ----
  void Answer(int id, const std::string& content);
  void RaiseEvent(const std::string& evt, const std::string& content);
  // The same, queued for the next frame.
  NativeAnswerQueue& Later() { return *answers_; }

  // ---- what happened ----
  const std::vector<Call>& Calls() const { return calls_; }
  // Methods in call order.
  std::vector<std::string> Methods() const;
  int CountOf(const std::string& method) const;
  // The last call of method, or nullopt.
  std::optional<Call> LastCall(const std::string& method) const;
  const std::shared_ptr<INativeCallback>& Proxy() const { return answers_->Proxy(); }
  void ClearCalls() { calls_.clear(); }

  // INativeHost.
  std::string GetFunc(int id) override;
  NativeValue Invoke(const std::string& method, const NativeArgs& args) override;
  bool RunsOnDevice() const override { return device_; }

private:
  struct AutoAnswerRule {
    std::string content;
    std::vector<std::size_t> callbackArgs;
  };
  std::map<int, std::string> methodNames_;
  std::map<std::string, NativeValue> results_;
  std::map<std::string, AutoAnswerRule> autoAnswers_;
  std::vector<Call> calls_;
  std::shared_ptr<NativeAnswerQueue> answers_ = std::make_shared<NativeAnswerQueue>();
  bool device_ = false;
};

} // namespace GameClient
