#pragma once
// Internal to platform/storage: the atomic replace behind Files::WriteAllBytes, without the
// log line, for callers that decide themselves when a failure is worth logging.

#include <cstdint>
#include <span>
#include <string>

namespace Engine::Files::Detail {

// 0 on success, else the errno of the step that failed. The temp file is removed on failure.
int AtomicWrite(const std::string& path, std::span<const std::uint8_t> data, unsigned mode);

} // namespace Engine::Files::Detail
