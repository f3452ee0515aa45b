#include "client/services/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace GameClient {

namespace {
std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
int Be16(const std::uint8_t* p) { return (int(p[0]) << 8) | p[1]; }

bool PngSize(std::span<const std::uint8_t> b, int& w, int& h) {
  static constexpr std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 24 || std::memcmp(b.data(), sig, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return false;
  const std::uint32_t width = Be32(b.data() + 16), height = Be32(b.data() + 20);
  if (width > 0x7fffffffu || height > 0x7fffffffu) return false;
  w = int(width);
  h = int(height);
  return true;
}

bool JpegSize(std::span<const std::uint8_t> b, int& w, int& h) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  std::size_t p = 2;
  while (p + 4 <= b.size()) {
    if (b[p] != 0xFF) return false;
    const std::uint8_t marker = b[p + 1];
    if (marker == 0xFF) { // fill byte
      ++p;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      p += 2;
      continue;
    }
    const int length = Be16(b.data() + p + 2);
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (p + 9 > b.size()) return false;
      h = Be16(b.data() + p + 5);
      w = Be16(b.data() + p + 7);
      return true;
    }
    p += 2 + std::size_t(length);
  }
  return false;
}
} // namespace

bool PictureSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
  return PngSize(bytes, width, height) || JpegSize(bytes, width, height);
}

std::shared_ptr<Engine::Texture2D> DecodePicture(std::span<const std::uint8_t> bytes, std::string& error,
                                                 const PictureLimits& limits) {
  if (bytes.size() > limits.maxBytes) {
    error = "Picture too large";
    return nullptr;
  }
  int width = 0, height = 0;
  if (!PictureSize(bytes, width, height)) {
    error = "Not a PNG or JPEG picture";
    return nullptr;
  }
  if (width <= 0 || height <= 0 || width > limits.maxSide || height > limits.maxSide) {
    error = "Picture too large";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    error = "Picture cannot be decoded";
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = "Picture cannot be decoded";
    return nullptr;
  }
  // The decoder read the size from the same header, but trust only what it produced.
  if (rgba->w <= 0 || rgba->h <= 0 || rgba->w > limits.maxSide || rgba->h > limits.maxSide) {
    SDL_FreeSurface(rgba);
    error = "Picture too large";
    return nullptr;
  }
  auto texture = std::make_shared<Engine::Texture2D>(rgba->w, rgba->h);
  std::vector<Engine::Color32> pixels(std::size_t(rgba->w) * std::size_t(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&pixels[std::size_t(y) * std::size_t(rgba->w)],
                static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                std::size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

} // namespace GameClient
