#pragma once
// A sound clip: the bytes of a WAV or OGG file and what its header says (rate, channels, length).
// Backends decode it on first play and keep their decoded copy in the clip. Clips load by resource
// path ("Audio/Crash" is "Audio/Crash.wav" or ".ogg" under the asset root) once
// Audio::RegisterTypes() has run. Shared through std::shared_ptr; main thread only.

#include "platform/reflection/reflect.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AudioFormat : std::uint8_t { Wav, Ogg };

class AudioClip {
public:
  // From the whole file; nullptr (logged with name) when it is no WAV (RIFF/WAVE with a fmt and a
  // data chunk) or Ogg stream.
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::vector<std::uint8_t> bytes);
  static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string name);

  // The resource path it was loaded by (or the name given).
  const std::string& Name() const { return name_; }
  AudioFormat Format() const { return format_; }
  int Frequency() const { return frequency_; } // samples per second
  int Channels() const { return channels_; }
  // Seconds; 0 when the header does not tell.
  float Length() const { return length_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  // A backend's decoded copy, tagged with the backend session that made it (0 = none).
  const std::shared_ptr<void>& Decoded(std::uint64_t session) const;
  void SetDecoded(std::uint64_t session, std::shared_ptr<void> data) const;

private:
  AudioClip() = default;
  bool ParseWav();
  bool ParseOgg();

  std::string name_;
  std::vector<std::uint8_t> bytes_;
  AudioFormat format_ = AudioFormat::Wav;
  int frequency_ = 0;
  int channels_ = 0;
  float length_ = 0.0f;
  mutable std::shared_ptr<void> decoded_;
  mutable std::uint64_t decodedSession_ = 0;
};
PARKLINE_REFLECT_DECLARE(AudioClip);

} // namespace Engine
