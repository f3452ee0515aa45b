#include "client/native/fake_native_host.h"

#include "client/native/native_module.h"

namespace GameClient {

int FakeNativeHost::Call::CallbackId(std::size_t index) const {
  if (index < args.size())
    if (const std::int32_t* id = args[index].Get<std::int32_t>()) return *id;
  return -1;
}

std::string FakeNativeHost::Call::TextArg(std::size_t index) const {
  return index < args.size() ? args[index].Text() : std::string();
}

void FakeNativeHost::AutoAnswer(const std::string& method, std::string content,
                                std::vector<std::size_t> callbackArgs) {
  autoAnswers_[method] = {std::move(content), std::move(callbackArgs)};
}

void FakeNativeHost::Answer(int id, const std::string& content) {
  if (auto proxy = answers_->Proxy()) proxy->onCallback(id, content);
}

void FakeNativeHost::RaiseEvent(const std::string& evt, const std::string& content) {
  if (auto proxy = answers_->Proxy()) proxy->onEvent(evt, content);
}

std::vector<std::string> FakeNativeHost::Methods() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const Call& c : calls_) out.push_back(c.method);
  return out;
}

int FakeNativeHost::CountOf(const std::string& method) const {
  int n = 0;
  for (const Call& c : calls_) n += c.method == method ? 1 : 0;
  return n;
}

std::optional<FakeNativeHost::Call> FakeNativeHost::LastCall(const std::string& method) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->method == method) return *it;
  return std::nullopt;
}

std::string FakeNativeHost::GetFunc(int id) {
  if (auto scripted = methodNames_.find(id); scripted != methodNames_.end()) return scripted->second;
  for (const auto& [name, funcId] : NativeModule::funcIdMap())
    if (funcId == id) return name;
  return {};
}

NativeValue FakeNativeHost::Invoke(const std::string& method, const NativeArgs& args) {
  calls_.push_back({method, args});
  if (method == "setCallback" && !args.empty())
    if (auto* proxy = args[0].Get<std::shared_ptr<INativeCallback>>()) answers_->SetProxy(*proxy);
  if (auto rule = autoAnswers_.find(method); rule != autoAnswers_.end()) {
    std::vector<std::size_t> indexes = rule->second.callbackArgs;
    if (indexes.empty() && !args.empty()) indexes.push_back(args.size() - 1);
    const Call& call = calls_.back();
    for (std::size_t index : indexes) answers_->PostCallback(call.CallbackId(index), rule->second.content);
  }
  if (auto result = results_.find(method); result != results_.end()) return result->second;
  return {};
}

} // namespace GameClient
