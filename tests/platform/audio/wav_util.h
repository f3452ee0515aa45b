#pragma once
// Small sound files made in memory for the audio tests.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Testing {

inline void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(i < 8 ? std::uint8_t(value >> (8 * i)) : std::uint8_t(0));
}
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}
inline void PutBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t b : bytes) out.push_back(b);
}

struct WavSpec {
  int rate = 22050;
  int channels = 1;
  int frames = 22050;          // sample frames in the data chunk
  int declaredExtra = 0;       // data chunk claims this many bytes more than it holds (truncated file)
  bool oddChunkBefore = false; // an odd-sized chunk (with its pad byte) before "fmt "
};

// 16-bit PCM, a quiet sine.
inline std::vector<std::uint8_t> MakeWav(const WavSpec& s) {
  std::vector<std::uint8_t> body;
  PutTag(body, "WAVE");
  if (s.oddChunkBefore) {
    PutTag(body, "LIST");
    PutLe(body, 3, 4);
    PutBytes(body, {'a', 'b', 'c', 0}); // 3 bytes + pad
  }
  PutTag(body, "fmt ");
  PutLe(body, 16, 4);
  PutLe(body, 1, 2); // PCM
  PutLe(body, std::uint64_t(s.channels), 2);
  PutLe(body, std::uint64_t(s.rate), 4);
  PutLe(body, std::uint64_t(s.rate * s.channels * 2), 4);
  PutLe(body, std::uint64_t(s.channels * 2), 2);
  PutLe(body, 16, 2);
  PutTag(body, "data");
  const std::size_t dataBytes = std::size_t(s.frames) * std::size_t(s.channels) * 2;
  PutLe(body, dataBytes + std::size_t(s.declaredExtra), 4);
  for (int f = 0; f < s.frames; ++f)
    for (int c = 0; c < s.channels; ++c)
      PutLe(body, std::uint16_t(std::int16_t(3000.0 * std::sin(f * 0.05))), 2);
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  PutLe(out, body.size(), 4);
  PutBytes(out, body);
  return out;
}

// The pages an Ogg Vorbis file starts and ends with (no audio packets: enough for the header).
inline std::vector<std::uint8_t> MakeOggHeaderOnly(int rate, int channels, std::int64_t lastGranule) {
  auto page = [](std::vector<std::uint8_t>& out, std::int64_t granule,
                 const std::vector<std::uint8_t>& packet) {
    PutTag(out, "OggS");
    out.push_back(0); // version
    out.push_back(0); // header type
    PutLe(out, std::uint64_t(granule), 8);
    PutLe(out, 1, 4); // serial
    PutLe(out, 0, 4); // sequence
    PutLe(out, 0, 4); // checksum (not checked by the header reader)
    out.push_back(1);
    out.push_back(std::uint8_t(packet.size()));
    PutBytes(out, packet);
  };
  std::vector<std::uint8_t> ident{1, 'v', 'o', 'r', 'b', 'i', 's'};
  PutLe(ident, 0, 4);
  ident.push_back(std::uint8_t(channels));
  PutLe(ident, std::uint64_t(rate), 4);
  PutLe(ident, 0, 12);
  ident.push_back(0xb8);
  ident.push_back(1);
  std::vector<std::uint8_t> out;
  page(out, 0, ident);
  page(out, lastGranule, {0, 0, 0});
  return out;
}

} // namespace Engine::Testing
