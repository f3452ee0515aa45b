#pragma once
// The bridge's callback ids and named-event listeners. Answers to callbacks run one frame after
// they arrive, from a routine on the client's object, at most once each; named events reach their
// listeners at once. Main thread only.

#include "library/json/json_node.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GameClient {

// Gets the answer object, or null when the answer was not a JSON object.
using NativeCallback = std::function<void(const VelPlugin::Data::Json::JObjectPtr&)>;

// A named-event listener with an identity for RemoveEvent: listeners made from the same owner and
// method are equal; one made from any other callable equals only its own copies.
class NativeEventListener {
public:
  NativeEventListener() = default;
  template <class C>
  NativeEventListener(C* owner, void (C::*method)(const VelPlugin::Data::Json::JObjectPtr&)) {
    if (!owner || !method) return;
    fn_ = [owner, method](const VelPlugin::Data::Json::JObjectPtr& data) { (owner->*method)(data); };
    owner_ = owner;
    static_assert(sizeof(method) <= sizeof(key_));
    std::memcpy(key_, &method, sizeof(method));
  }
  template <class F>
  requires std::is_invocable_v<F&, const VelPlugin::Data::Json::JObjectPtr&> NativeEventListener(F fn)
      : fn_(std::move(fn)), token_(NextToken()) {}

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(const VelPlugin::Data::Json::JObjectPtr& data) const { fn_(data); }
  friend bool operator==(const NativeEventListener& a, const NativeEventListener& b) {
    if (!a.fn_ || !b.fn_) return !a.fn_ && !b.fn_;
    if (a.token_ || b.token_) return a.token_ == b.token_;
    return a.owner_ == b.owner_ && std::memcmp(a.key_, b.key_, sizeof(a.key_)) == 0;
  }

private:
  static std::uint64_t NextToken();
  std::function<void(const VelPlugin::Data::Json::JObjectPtr&)> fn_;
  const void* owner_ = nullptr;
  unsigned char key_[2 * sizeof(void*)] = {};
  std::uint64_t token_ = 0;
};

class NativeDelegate {
public:
  // Event name -> listeners in registration order.
  std::map<std::string, std::vector<NativeEventListener>, std::less<>> evtList;
  // Callback id -> the callback waiting for its answer.
  std::map<int, NativeCallback> cbList;

  // The last callback id handed out in this run (0 at the start, so the first id is 1). Shared by
  // every delegate of the run, so that an answer left over from before a client restart can never
  // reach a callback of the new client.
  static int cbID();

  // Stores cb under a new id and returns it; -1 (nothing stored, no id used) for an empty cb.
  int WrapCallback(NativeCallback cb);
  // The answer to id: the waiting callback is removed at once and called one frame later with
  // the parsed object (null when content is not a JSON object). Ignored when nothing waits under
  // id or no client is running (or it is being destroyed).
  void OnCallback(int id, const std::string& content);

  void RegisterEvent(std::string_view evt, NativeEventListener listener);
  // Removes one occurrence (the last one added).
  void RemoveEvent(std::string_view evt, const NativeEventListener& listener);
  // Calls the event's listeners at once, in order, with the parsed object (null when content is
  // not a JSON object). An event without listeners is ignored. A listener that throws is logged at
  // exception level; the others still run.
  void OnEvent(std::string_view evt, const std::string& content);

  // Starts the run's callback ids again from 1 (tests).
  static void ResetCallbackIds();
};

} // namespace GameClient
