#pragma once
// Records the calls made through hooks (std::function slots a lower layer calls out through):
// which hook, in what order, with what arguments. A test wraps the slots once and asserts on the
// record, instead of installing a lambda per hook.
//
//   HookRecorder calls;
//   calls.Record("playSfx", hooks.playSfx);   // then passed on to what the slot held
//   ...
//   EXPECT_EQ(calls.Count("playSfx"), 1);
//   auto [clip] = calls.Args<std::string_view>("playSfx").at(0);
//
// Header only.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Testing {

// How an argument is kept: texts as strings (a string_view may not outlive the call), objects
// passed by reference by their address, the rest by value.
template <class T>
using KeptArgument = std::conditional_t<
    std::is_convertible_v<T, std::string_view> && !std::is_pointer_v<std::decay_t<T>>, std::string,
    std::conditional_t<std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>,
                       std::remove_reference_t<T>*, std::decay_t<T>>>;

class HookRecorder {
public:
  struct Call {
    std::string hook;
    std::any args; // std::tuple<KeptArgument<A>...>
  };

  HookRecorder() = default;
  HookRecorder(const HookRecorder&) = delete;
  HookRecorder& operator=(const HookRecorder&) = delete;

  // Wraps the slot: each call is recorded under hook, then passed to what the slot held, or, when
  // it held nothing, to otherwise; with neither, a call answers R{}. The recorder must outlive
  // the slot's use.
  template <class R, class... A>
  void Record(std::string hook, std::function<R(A...)>& slot, std::function<R(A...)> otherwise = {}) {
    auto held = std::make_shared<std::function<R(A...)>>(std::move(slot));
    held_.push_back(held);
    RecordPassingTo(std::move(hook), slot, *held, std::move(otherwise));
  }
  // The same, passing each call to behind as it is at the time of the call (its owner may change
  // it later), or to otherwise while it is empty.
  template <class R, class... A>
  void RecordPassingTo(std::string hook, std::function<R(A...)>& slot, const std::function<R(A...)>& behind,
                       std::function<R(A...)> otherwise = {}) {
    hooks_.insert(hook);
    slot = [this, hook = std::move(hook), &behind, otherwise = std::move(otherwise)](A... args) -> R {
      calls_.push_back({hook, std::tuple<KeptArgument<A>...>(Keep<A>(args)...)});
      const std::function<R(A...)>& next = behind ? behind : otherwise;
      if (next) return next(std::forward<A>(args)...);
      if constexpr (!std::is_void_v<R>) return R{};
    };
  }

  // How often hook was called. A hook that was never wrapped is a mistake in the test.
  int Count(std::string_view hook) const {
    Known(hook);
    int n = 0;
    for (const Call& c : calls_) n += c.hook == hook;
    return n;
  }
  // The hooks called, in order.
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) out.push_back(c.hook);
    return out;
  }
  // The arguments of every call of hook, oldest first; A... as in the hook's signature.
  template <class... A> std::vector<std::tuple<KeptArgument<A>...>> Args(std::string_view hook) const {
    Known(hook);
    std::vector<std::tuple<KeptArgument<A>...>> out;
    for (const Call& c : calls_) {
      if (c.hook != hook) continue;
      const auto* args = std::any_cast<std::tuple<KeptArgument<A>...>>(&c.args);
      if (!args) {
        ADD_FAILURE() << "the arguments of " << hook << " are not of the types asked for";
        return out;
      }
      out.push_back(*args);
    }
    return out;
  }
  // The first argument of every call of hook, for hooks of one argument.
  template <class A> std::vector<KeptArgument<A>> FirstArgs(std::string_view hook) const {
    std::vector<KeptArgument<A>> out;
    for (auto& args : Args<A>(hook)) out.push_back(std::get<0>(args));
    return out;
  }
  // Forgets the calls so far (of one hook, or of all).
  void Clear() { calls_.clear(); }
  void Clear(std::string_view hook) {
    Known(hook);
    std::erase_if(calls_, [&](const Call& c) { return c.hook == hook; });
  }

private:
  template <class A, class V> static KeptArgument<A> Keep(V& value) {
    if constexpr (std::is_pointer_v<KeptArgument<A>> && !std::is_pointer_v<std::decay_t<A>>)
      return &value;
    else
      return KeptArgument<A>(value);
  }
  void Known(std::string_view hook) const {
    if (!hooks_.contains(std::string(hook))) ADD_FAILURE() << "no hook \"" << hook << "\" is recorded";
  }

  std::set<std::string, std::less<>> hooks_;
  std::vector<Call> calls_;
  std::vector<std::shared_ptr<void>> held_; // what Record's slots held
};

} // namespace Engine::Testing
