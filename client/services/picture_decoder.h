#pragma once
// Pictures from outside (house-ad images): PNG or JPEG bytes decoded into a texture, refused
// before decoding when the data is too large or the picture's stated size is, so a small file
// that claims a huge picture never makes the decoder allocate for it.

#include "platform/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace GameClient {

struct PictureLimits {
  std::size_t maxBytes = 8u << 20; // the encoded data
  int maxSide = 4096;              // width and height, pixels
};

// The picture's size from its PNG or JPEG header; false for other data.
bool PictureSize(std::span<const std::uint8_t> bytes, int& width, int& height);

// The decoded picture, or nullptr with the reason in error (short, user-safe).
std::shared_ptr<Engine::Texture2D> DecodePicture(std::span<const std::uint8_t> bytes, std::string& error,
                                                 const PictureLimits& limits = {});

} // namespace GameClient
