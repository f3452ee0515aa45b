/*
 * Turns the bytes of a sound file into a clip by reading just enough of the header to know rate,
 * channels and length; the samples stay encoded. FromFile reads the file and hands over to
 * FromBytes, which tries the WAV parser and then the Ogg one and drops the clip if both refuse.
 * Backends later park their decoded data in the clip, keyed by session.
 */
#include "platform/audio/audio_clip.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  // Assembles bytes lowest first, so the result doesn't depend on the host's byte order: 44 AC 00
  // 00 gives 44100.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint64_t Le64(const std::uint8_t* p) {
  return std::uint64_t(Le32(p)) | std::uint64_t(Le32(p + 4)) << 32;
}

bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

} // namespace

bool AudioClip::ParseWav() {
  const std::uint8_t* b = bytes_.data();
  const std::size_t n = bytes_.size();
  if (n < 12 || !Tag(b, "RIFF") || !Tag(b + 8, "WAVE")) return false;
  bool haveFormat = false, haveData = false;
  std::uint32_t blockAlign = 0;
  std::size_t dataBytes = 0;
  std::size_t at = 12;
  // Needs a full 8-byte chunk header, which also keeps n - body from wrapping below zero.
  while (at + 8 <= n) {
    const std::uint8_t* chunk = b + at;
    const std::size_t size = Le32(chunk + 4);
    const std::size_t body = at + 8;
    // A chunk that claims more than the file holds is read as far as it goes (a truncated data
    // chunk still plays what is there).
    const std::size_t avail = std::min(size, n - body);
    if (Tag(chunk, "fmt ")) {
      if (avail < 16) return false;
      channels_ = Le16(b + body + 2);
      frequency_ = int(Le32(b + body + 4));
      blockAlign = Le16(b + body + 12);
      haveFormat = true;
    } else if (Tag(chunk, "data")) {
      dataBytes = avail;
      haveData = true;
    }
    if (size > n - body) break;
    at = body + size + (size & 1u); // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData || channels_ <= 0 || frequency_ <= 0 || blockAlign == 0) return false;
  // Whole sample frames divided by the rate: 176400 data bytes with 4 bytes per frame at 44100 Hz
  // give 1 second.
  length_ = float(double(dataBytes / blockAlign) / double(frequency_));
  format_ = AudioFormat::Wav;
  return true;
}

bool AudioClip::ParseOgg() {
  const std::uint8_t* b = bytes_.data();
  const std::size_t n = bytes_.size();
  if (n < 27 || !Tag(b, "OggS")) return false;
  format_ = AudioFormat::Ogg;
  // First packet: the codec's identification header.
  const std::size_t segments = b[26];
  // The page header is 27 bytes plus one length byte per segment, so this is where the first
  // packet starts.
  const std::size_t packet = 27 + segments;
  if (packet + 16 <= n && b[packet] == 1 && std::memcmp(b + packet + 1, "vorbis", 6) == 0) {
    channels_ = b[packet + 11];
    frequency_ = int(Le32(b + packet + 12));
  }
  // Length: the granule position (samples) of the last page.
  if (frequency_ > 0) {
    // Walks back from the last offset where a page header fits; n is at least 27 here, so the
    // unsigned start can't wrap.
    for (std::size_t at = n - 27 + 1; at-- > 0;) {
      if (Tag(b + at, "OggS")) {
        const auto granule = static_cast<std::int64_t>(Le64(b + at + 6));
        // A granule of -1 marks a page on which no packet ends, so the length then stays 0.
        if (granule > 0) length_ = float(double(granule) / double(frequency_));
        break;
      }
    }
  }
  return true;
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::vector<std::uint8_t> bytes) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(bytes);
  if (clip->ParseWav() || clip->ParseOgg()) return clip;
  Log::Error("Audio clip \"" + clip->name_ + "\" is neither a WAV nor an Ogg file");
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string name) {
  auto text = Assets::ReadFile(file);
  if (!text) {
    Log::Error("Audio clip \"" + name + "\": cannot read " + file.string());
    return nullptr;
  }
  return FromBytes(std::move(name), std::vector<std::uint8_t>(text->begin(), text->end()));
}

const std::shared_ptr<void>& AudioClip::Decoded(std::uint64_t session) const {
  static const std::shared_ptr<void> none;
  // Session 0 never matches, and data left by an earlier session counts as none.
  return session != 0 && session == decodedSession_ ? decoded_ : none;
}

void AudioClip::SetDecoded(std::uint64_t session, std::shared_ptr<void> data) const {
  decoded_ = std::move(data);
  decodedSession_ = session;
}

} // namespace Engine
