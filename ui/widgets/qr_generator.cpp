/*
 * Turns text into a square texture of a QR symbol using libqrencode. The shorter overloads fill in
 * default colours and level and end in the four-argument one, which encodes, checks the result,
 * then paints each module as a block of pixels. No state is kept between calls, and a null result
 * means no picture was made.
 */
#include "ui/widgets/qr_generator.h"

#include "platform/core/log.h"

#include <qrencode.h>

#include <cerrno>
#include <string>
#include <vector>

namespace VelPlugin::QR {

namespace {
QRecLevel LevelOf(ErrorCorrectionLevel level) {
  switch (level) {
  case ErrorCorrectionLevel::M: return QR_ECLEVEL_M;
  case ErrorCorrectionLevel::Q: return QR_ECLEVEL_Q;
  case ErrorCorrectionLevel::H: return QR_ECLEVEL_H;
  // A value outside the enum also gets L, the level with the least redundancy.
  case ErrorCorrectionLevel::L:
  default: return QR_ECLEVEL_L;
  }
}

// Lets unique_ptr release the library's symbol on each return path after encoding.
struct QRcodeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
} // namespace

std::shared_ptr<Engine::Texture2D> QRGenerator::EncodeString(std::string_view text) {
  return EncodeString(text, Engine::Color::Black(), Engine::Color::White(), ErrorCorrectionLevel::L);
}

std::shared_ptr<Engine::Texture2D> QRGenerator::EncodeString(std::string_view text, Engine::Color darkColor,
                                                             Engine::Color lightColor) {
  return EncodeString(text, darkColor, lightColor, ErrorCorrectionLevel::L);
}

std::shared_ptr<Engine::Texture2D> QRGenerator::EncodeString(std::string_view text, Engine::Color darkColor,
                                                             Engine::Color lightColor,
                                                             ErrorCorrectionLevel errorCorrectionLevel) {
  if (text.empty()) {
    Engine::Log::Error("QRGenerator: empty text, no QR code made");
    return nullptr;
  }
  // Byte strings may hold NUL bytes; the string API cannot take those, the data API can.
  const std::string owned(text);
  // Cleared first, so that an ERANGE left by an earlier call can't select the too-long message
  // below.
  errno = 0;
  // Version 0 lets the library choose the symbol size; the final 1 keeps lower-case letters as
  // they are.
  std::unique_ptr<QRcode, QRcodeDeleter> code(
      owned.find('\0') == std::string::npos
          ? QRcode_encodeString(owned.c_str(), 0, LevelOf(errorCorrectionLevel), QR_MODE_8, 1)
          : QRcode_encodeData(int(owned.size()), reinterpret_cast<const unsigned char*>(owned.data()), 0,
                              LevelOf(errorCorrectionLevel)));
  if (!code) {
    Engine::Log::Error(errno == ERANGE ? "QRGenerator: a text of " + std::to_string(text.size()) +
                                             " bytes is too long for a QR code at this level"
                                       : "QRGenerator: the text could not be encoded");
    return nullptr;
  }
  const int modules = code->width;
  // The smallest standard symbol, 21 modules wide, gives 420 pixels a side.
  const int side = modules * PixelsPerModule;
  auto texture = std::make_shared<Engine::Texture2D>(side, side, false);
  if (texture->IsEmpty()) return nullptr;
  const Engine::Color32 dark = Engine::Color32::FromColor(darkColor);
  const Engine::Color32 light = Engine::Color32::FromColor(lightColor);
  std::vector<Engine::Color32> pixels(std::size_t(side) * std::size_t(side));
  // Texture rows count from the top, as the symbol's rows do.
  for (int r = 0; r < modules; ++r) {
    for (int c = 0; c < modules; ++c) {
      // Only the lowest bit holds the colour; the higher bits describe the module's role, so they
      // must be masked off.
      const bool isDark = (code->data[r * modules + c] & 1) != 0;
      const Engine::Color32 color = isDark ? dark : light;
      // Module r = 1, c = 2 fills pixel rows 20 to 39 and columns 40 to 59.
      for (int y = r * PixelsPerModule; y < (r + 1) * PixelsPerModule; ++y) {
        Engine::Color32* row = pixels.data() + std::size_t(y) * std::size_t(side);
        for (int x = c * PixelsPerModule; x < (c + 1) * PixelsPerModule; ++x) row[x] = color;
      }
    }
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

} // namespace VelPlugin::QR
