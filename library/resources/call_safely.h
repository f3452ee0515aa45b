#pragma once
// Internal to library/resources: how the manager answers callers. A missing callback is
// skipped; one that throws is logged and never stops the ones after it.

#include <exception>
#include <string_view>
#include <utility>

#include "platform/core/log.h"

namespace VelPlugin::Update::Detail {

template <class Callback, class... Args> void CallSafely(const Callback& callback, Args&&... args) {
  if (!callback) return;
  try {
    callback(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  } catch (...) {
    Engine::Log::Exception(std::string_view("unknown exception in a resource callback"));
  }
}

} // namespace VelPlugin::Update::Detail
