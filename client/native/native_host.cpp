/*
 * Reads a bridge value by kind, so an answer of the wrong kind becomes a default instead of an
 * error.
 */
#include "client/native/native_host.h"

namespace GameClient {

std::string NativeValue::Text() const {
  if (const std::string* text = Get<std::string>()) return *text;
  return {};
}

bool NativeValue::Flag(bool def) const {
  if (const bool* flag = Get<bool>()) return *flag;
  return def;
}

bool operator==(const NativeValue& a, const NativeValue& b) { return a.value_ == b.value_; }

} // namespace GameClient
