#pragma once
// The exception border. Every hook, routine step, delayed call and callback that the engine (or a
// module built on it: tweens, network and native completions) runs goes through Guard: an exception
// is logged at exception level and the caller carries on. Header-only; needs engine_core for the log.

#include "platform/core/log.h"

#include <exception>
#include <utility>

namespace Engine {

// Runs fn(); returns false when it threw. Never lets an exception out.
template <class F> bool Guard(F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string_view("unknown exception"));
  }
  return false;
}

} // namespace Engine
