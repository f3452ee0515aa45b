#pragma once
// QR code textures: a text drawn as a QR symbol, 20 pixels per module, the symbol's first row at
// the top of the picture, no quiet zone (place it on a light background). The encoder picks the
// mode and the smallest version that holds the text. Each call is independent.

#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"

#include <memory>
#include <string_view>

namespace VelPlugin::QR {

enum class ErrorCorrectionLevel { L, M, Q, H };

class QRGenerator : public Engine::Component {
public:
  static constexpr int PixelsPerModule = 20;

  // Level L, black on white.
  static std::shared_ptr<Engine::Texture2D> EncodeString(std::string_view text);
  static std::shared_ptr<Engine::Texture2D> EncodeString(std::string_view text, Engine::Color darkColor,
                                                         Engine::Color lightColor);
  // A new texture the caller owns; none (logged) for an empty text or one too long for any
  // version at that level.
  static std::shared_ptr<Engine::Texture2D> EncodeString(std::string_view text, Engine::Color darkColor,
                                                         Engine::Color lightColor,
                                                         ErrorCorrectionLevel errorCorrectionLevel);
};

} // namespace VelPlugin::QR
