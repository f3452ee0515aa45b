#pragma once
// Internal to library/security: whole-file reads and atomic writes that throw, for the file helpers.

#include "library/security/security_exception.h"

#include <span>
#include <string>

namespace VelPlugin::Security::Detail {

Bytes ReadFileOrThrow(const std::string& path);
void WriteFileOrThrow(const std::string& path, std::span<const std::uint8_t> bytes);

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace VelPlugin::Security::Detail
