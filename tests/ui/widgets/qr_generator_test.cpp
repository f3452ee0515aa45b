/*
 * Checks QR textures in three ways: by the size that follows from the text length, by the exact
 * pixels of the corner patterns, and by reading them back with zbar. The module count is taken
 * from the texture width, which works only because the picture has no margin. Decode therefore
 * adds a light margin of its own before scanning.
 */
#include "ui/widgets/qr_generator.h"

#include "tests/support/headless_world.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <string>
#include <vector>

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::LogLevel;
using VelPlugin::QR::ErrorCorrectionLevel;
using VelPlugin::QR::QRGenerator;
using namespace zbar;

constexpr int kModule = QRGenerator::PixelsPerModule;

// Reads a texture back with zbar (4 pixels per module, on a 4-module white margin, as a screen
// shows it on a light background). Empty when nothing decodes.
std::vector<std::string> Decode(const Engine::Texture2D& texture) {
  constexpr int kScale = 4;
  const int modules = texture.Width() / kModule;
  // Four margin modules on each side make 8; version 1 with 21 modules gives (21 + 8) * 4 = 116
  // pixels.
  const int side = (modules + 8) * kScale;
  std::vector<unsigned char> gray(std::size_t(side) * std::size_t(side), 255);
  for (int y = 0; y < modules * kScale; ++y)
    for (int x = 0; x < modules * kScale; ++x) {
      // Maps each output pixel to one inside the same module. With 20 pixels per module, x = 5
      // reads column 25, which is in module 1, as 5 / 4 is.
      const Color32 p = texture.GetPixel32(x * kModule / kScale, y * kModule / kScale);
      gray[std::size_t(y + 4 * kScale) * std::size_t(side) + std::size_t(x + 4 * kScale)] =
          p.r < 128 ? 0 : 255;
    }
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t* image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, unsigned(side), unsigned(side));
  // No cleanup handler is given, so the image only borrows the pixels and gray has to outlive it.
  zbar_image_set_data(image, gray.data(), gray.size(), nullptr);
  std::vector<std::string> out;
  if (zbar_scan_image(scanner, image) > 0)
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
      out.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
  // The texts were copied into out above, since the symbol data goes away with the image.
  zbar_image_destroy(image);
  zbar_image_scanner_destroy(scanner);
  return out;
}

// A QR symbol has 17 + 4 * version modules on a side: 500 pixels are 25 modules, so version 2.
int Version(const Engine::Texture2D& t) { return (t.Width() / kModule - 17) / 4; }

TEST(QRGeneratorTest, SmallestVersionByLength) {
  // The lengths sit on both sides of each limit: 17 bytes still fit version 1, while 18 need
  // version 2.
  struct Case {
    std::size_t bytes;
    int version;
    int side;
  } cases[] = {{1, 1, 420},  {17, 1, 420}, {18, 2, 500}, {32, 2, 500},
               {33, 3, 580}, {53, 3, 580}, {54, 4, 660}};
  for (const Case& c : cases) {
    const std::string text(c.bytes, 'q'); // lower case: byte mode
    auto t = QRGenerator::EncodeString(text, Color::Black(), Color::White());
    ASSERT_TRUE(t) << c.bytes;
    EXPECT_EQ(t->Width(), c.side) << c.bytes << " bytes";
    EXPECT_EQ(t->Height(), c.side);
    EXPECT_EQ(Version(*t), c.version);
    EXPECT_FALSE(t->MipChain());
  }
  // By the table above 30 bytes fit version 2 at the default level; level H spends more room on
  // error correction and needs a larger symbol.
  auto low = QRGenerator::EncodeString(std::string(30, 'q'));
  auto high = QRGenerator::EncodeString(std::string(30, 'q'), Color::Black(), Color::White(),
                                        ErrorCorrectionLevel::H);
  EXPECT_GT(Version(*high), Version(*low));
}

TEST(QRGeneratorTest, FinderPatternAtTheTopLeftWithoutMargin) {
  const Color dark(0.1f, 0.2f, 0.6f, 1.0f), light(1.0f, 0.95f, 0.8f, 1.0f);
  auto t = QRGenerator::EncodeString("https://example.com/parkline", dark, light);
  ASSERT_TRUE(t);
  const Color32 d = Color32::FromColor(dark), l = Color32::FromColor(light);
  // The 7 x 7 finder: dark ring, light ring, dark 3 x 3 centre; then the light separator.
  auto expected = [&](int r, int c) {
    // The separator has to be handled first: at index 7 the ring below would be 6 - 7 = -1 and
    // come out dark.
    if (r == 7 || c == 7) return l;
    // Distance to the nearest edge of the finder: 0 is the outer ring, 1 the light ring, 2 and 3
    // the centre. Row 1, column 3 gives 1, so light.
    const int ring = std::min(std::min(r, c), std::min(6 - r, 6 - c));
    return ring == 1 ? l : d;
  };
  // The first and last pixel of each module are both read, so a picture shifted by a single pixel
  // would fail.
  for (int r = 0; r <= 7; ++r)
    for (int c = 0; c <= 7; ++c)
      for (auto [dx, dy] : {std::pair{0, 0}, std::pair{kModule - 1, kModule - 1}})
        EXPECT_EQ(t->GetPixel32(c * kModule + dx, r * kModule + dy), expected(r, c))
            << "module row " << r << " column " << c;
  EXPECT_EQ(t->GetPixel32(0, 0), d) << "no quiet zone";
  // The other two finders sit top-right and bottom-left, so row 0 is the picture's top.
  const int n = t->Width() / kModule;
  // Only the 7 x 7 patterns are compared, because the separators of these two finders lie on other
  // sides than expected() assumes.
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      EXPECT_EQ(t->GetPixel32((n - 7 + c) * kModule, r * kModule), expected(r, c)) << "top-right " << r << c;
      EXPECT_EQ(t->GetPixel32(c * kModule, (n - 7 + r) * kModule), expected(r, c))
          << "bottom-left " << r << c;
    }
}

TEST(QRGeneratorTest, TexturesDecodeBackToTheirTexts) {
  // The Chinese texts show that UTF-8 bytes survive the round trip, and the 603-byte one that a
  // larger symbol still reads.
  const std::string texts[] = {
      "https://example.com/a?b=1&c=2", "HELLO 12345", "扫码下载停车游戏", "繁體中文與English混合 123",
      std::string(600, 'x') + "end",
  };
  for (const std::string& text : texts) {
    auto t = QRGenerator::EncodeString(text, Color::Black(), Color::White());
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(Decode(*t), std::vector<std::string>{text}) << text;
  }
}

TEST(QRGeneratorTest, TooLongOrEmptyGivesNone) {
  Engine::LogCapture log;
  EXPECT_EQ(QRGenerator::EncodeString(std::string(3000, 'z')), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "too long"));
  EXPECT_EQ(QRGenerator::EncodeString(""), nullptr);
  // Version 40 is the largest there is and holds 2953 bytes at the lowest correction level, so
  // 2900 fit where 3000 do not.
  auto v40 = QRGenerator::EncodeString(std::string(2900, 'z'));
  ASSERT_TRUE(v40);
  EXPECT_EQ(Version(*v40), 40);
}

} // namespace
