/*
 * Turns the failures that the platform's file calls report by return value into SecurityException,
 * so the file helpers can chain reads, cipher calls and writes without checking each result.
 */
#include "library/security/file_io.h"

#include "platform/storage/files.h"

namespace VelPlugin::Security::Detail {

Bytes ReadFileOrThrow(const std::string& path) {
  std::optional<Bytes> bytes = Engine::Files::ReadAllBytes(path); // logs the reason
  if (!bytes) throw SecurityException("could not read \"" + path + "\"");
  return std::move(*bytes);
}

void WriteFileOrThrow(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (!Engine::Files::WriteAllBytes(path, bytes)) throw SecurityException("could not write \"" + path + "\"");
}

} // namespace VelPlugin::Security::Detail
