#pragma once
// A text or binary resource (.txt, .json, .bytes), its bytes exactly as stored.

#include <cstdint>
#include <span>
#include <string>

#include "platform/reflection/reflect.h"

namespace Engine {

class TextAsset {
public:
  TextAsset(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}

  // The last part of the resource path ("TarvoText" for "Text/TarvoText").
  const std::string& Name() const { return name_; }
  // The bytes as text (no encoding is checked or changed).
  const std::string& Text() const { return bytes_; }
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
  }

private:
  std::string name_;
  std::string bytes_;
};
PARKLINE_REFLECT_DECLARE(TextAsset);

} // namespace Engine
