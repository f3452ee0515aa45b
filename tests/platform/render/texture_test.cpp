/*
 * Checks Texture2D pixel storage, colour conversion and atlas packing, then the Sprite geometry
 * built on a texture. Pixel rows count from the top, while sprite and atlas rects count from the
 * bottom, so several tests convert between the two. Pixel writes change the CPU copy, and Apply
 * then flags it for upload.
 */
#include "platform/render/texture.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Engine {
namespace {

TEST(TextureTest, RowZeroIsTheTopRow) {
  Texture2D t(3, 2);
  const Color32 red(255, 0, 0), blue(0, 0, 255);
  ASSERT_TRUE(t.SetPixel32(0, 0, red));  // top-left
  ASSERT_TRUE(t.SetPixel32(2, 1, blue)); // bottom-right
  const auto pixels = t.Pixels32();
  ASSERT_EQ(pixels.size(), 6u);
  EXPECT_EQ(pixels[0], red);  // first stored pixel: top row, left
  // Index 5 is row 1 times width 3 plus column 2.
  EXPECT_EQ(pixels[5], blue); // last: bottom row, right
  EXPECT_EQ(t.GetPixel32(0, 0), red);
  EXPECT_EQ(t.GetPixel32(2, 1), blue);
  EXPECT_EQ(t.GetPixel32(1, 0), Color32(0, 0, 0, 0));
}

TEST(TextureTest, PixelsOutsideAreRefusedAndReadClear) {
  Texture2D t(4, 4);
  t.Fill(Color32(9, 9, 9));
  // Coordinates run from 0 to 3, so 4 is the first one outside on either axis.
  const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {100, 100}};
  for (const auto& p : outside) {
    EXPECT_FALSE(t.SetPixel(p[0], p[1], Color::White()));
    EXPECT_EQ(t.GetPixel32(p[0], p[1]), Color32(0, 0, 0, 0));
  }
  // The refused writes must not have landed on a neighbouring pixel.
  for (Color32 c : t.Pixels32()) EXPECT_EQ(c, Color32(9, 9, 9));
}

TEST(TextureTest, ColorsConvertToBytesByRounding) {
  struct Case {
    Color in;
    Color32 out;
  };
  // Channels are limited to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.2 gives
  // 51, 2.0 stops at 255 and -1.0 at 0. NaN becomes 0, and 0.999 gives 254.7, which rounds to 255.
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{1, 1, 1, 1}, {255, 255, 255, 255}},
      {{0.5f, 0.2f, 2.0f, -1.0f}, {128, 51, 255, 0}},
      {{NAN, 0.999f, 0.001f, 1}, {0, 255, 0, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(Color32::FromColor(c.in), c.out);
  Texture2D t(1, 1);
  t.SetPixel(0, 0, {0.5f, 0.25f, 0.75f, 1.0f});
  // Stored as byte 128, it reads back as about 0.502, within one byte step of 0.5.
  EXPECT_NEAR(t.GetPixel(0, 0).r, 0.5f, 1.0f / 255.0f);
}

TEST(TextureTest, BadSizesGiveAnEmptyTexture) {
  LogCapture log;
  const int sizes[][2] = {{0, 4}, {4, 0}, {-1, -1}, {Texture::MaxSize + 1, 1}};
  for (const auto& s : sizes) {
    Texture2D t(s[0], s[1]);
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.Width(), 0);
    EXPECT_EQ(t.Height(), 0);
    EXPECT_FALSE(t.SetPixel(0, 0, Color::White()));
  }
  // One error per constructor call; the refused SetPixel calls add none.
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);

  Texture2D kept(2, 2);
  kept.Fill(Color32(1, 2, 3));
  // A refused resize leaves the old size and pixels in place.
  EXPECT_FALSE(kept.Reinitialize(0, 5));
  EXPECT_EQ(kept.Width(), 2);
  EXPECT_EQ(kept.GetPixel32(1, 1), Color32(1, 2, 3));
}

TEST(TextureTest, ApplyMarksTheUploadAndChangesTheVersion) {
  Texture2D t(2, 2);
  // Clears the pending flag first, so that the later checks see only what SetPixel and Apply do.
  t.MarkUploaded();
  const auto version = t.Version();
  t.SetPixel(0, 0, Color::Red());
  EXPECT_FALSE(t.UploadPending()); // pixel writes wait for Apply
  t.Apply();
  EXPECT_TRUE(t.UploadPending());
  EXPECT_GT(t.Version(), version);
}

TEST(TextureTest, SetPixelsNeedsTheExactCount) {
  LogCapture log;
  Texture2D t(2, 1);
  const Color32 two[] = {{1, 1, 1}, {2, 2, 2}};
  const Color32 three[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  EXPECT_TRUE(t.SetPixels32(two));
  EXPECT_FALSE(t.SetPixels32(three));
  // The refused call wrote nothing: the second pixel is still from the first call.
  EXPECT_EQ(t.GetPixel32(1, 0), Color32(2, 2, 2));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(TextureTest, PackedTexturesKeepTheirPixelsAtTheirRects) {
  Texture2D a(4, 2), b(2, 2), c(3, 1);
  a.Fill({10, 0, 0});
  b.Fill({0, 20, 0});
  c.Fill({0, 0, 30});
  a.SetPixel32(0, 0, {99, 99, 99}); // a's top-left marks its orientation
  const Texture2D* inputs[] = {&a, &b, &c};
  Texture2D atlas(1, 1);
  // Padding is 1 pixel and the size limit 1024; the 1x1 target is resized to fit. Rects come back
  // in input order as fractions of the atlas size.
  const std::vector<Rect> rects = atlas.PackTextures(inputs, 1, 1024);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(atlas.Width(), 8);
  EXPECT_EQ(atlas.Height(), 8);

  const Texture2D* sources[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Texture2D& src = *sources[i];
    const Rect r = rects[size_t(i)];
    EXPECT_FLOAT_EQ(r.width * float(atlas.Width()), float(src.Width()));
    EXPECT_FLOAT_EQ(r.height * float(atlas.Height()), float(src.Height()));
    // UV rects count from the bottom; pixel rows from the top.
    const int left = int(r.x * float(atlas.Width()) + 0.5f);
    // Turns the rect's upper edge into a pixel row. In an 8-high atlas, y 0.75 with height 0.25
    // ends at 8, so the top row is 8 - 8 = 0. Adding 0.5 rounds instead of cutting off.
    const int top = atlas.Height() - int((r.y + r.height) * float(atlas.Height()) + 0.5f);
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x)
        EXPECT_EQ(atlas.GetPixel32(left + x, top + y), src.GetPixel32(x, y));
  }
  // No two rects overlap.
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].Overlaps(rects[j]));
}

TEST(TextureTest, PackingWhatDoesNotFitLeavesItOut) {
  LogCapture log;
  Texture2D big(40, 40), small(8, 8);
  big.Fill({1, 1, 1});
  small.Fill({2, 2, 2});
  // The 40-pixel texture exceeds the limit of 32 and the second entry is null. Both log an error
  // and get an empty rect, so the results still match the inputs by index.
  const Texture2D* inputs[] = {&big, nullptr, &small};
  Texture2D atlas(1, 1);
  const auto rects = atlas.PackTextures(inputs, 2, 32);
  EXPECT_EQ(atlas.Width(), 8);
  EXPECT_EQ(rects[0], Rect());
  EXPECT_EQ(rects[1], Rect());
  // The small texture is alone in the 8x8 atlas, so its rect covers the whole of it and the
  // padding adds nothing at the outer edge.
  EXPECT_EQ(rects[2], Rect(0, 0, 1, 1));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(TextureTest, PackingMayUseTheTargetAsAnInput) {
  Texture2D atlas(2, 2);
  atlas.Fill({7, 7, 7});
  // The source pixels have to be taken before the target is resized or overwritten, or the sevens
  // would be lost.
  const Texture2D* inputs[] = {&atlas};
  const auto rects = atlas.PackTextures(inputs, 0, 16);
  EXPECT_EQ(atlas.Width(), 2);
  EXPECT_EQ(atlas.GetPixel32(1, 1), Color32(7, 7, 7));
  EXPECT_EQ(rects[0], Rect(0, 0, 1, 1));
}

TEST(SpriteTest, RectsAndUVsCountFromTheBottomLeft) {
  auto texture = std::make_shared<Texture2D>(200, 100);
  // UVs are the rect edges over the texture size: 50/200, 25/100, 150/200 and 75/100. At 100
  // pixels per unit the sprite is 1 by 0.5 units, and the pivot at the bottom centre puts x from
  // -0.5 to 0.5 and y from 0 to 0.5.
  auto sprite = Sprite::Create(texture, Rect(50, 25, 100, 50), {0.5f, 0.0f}, 100.0f, {1, 2, 3, 4});
  EXPECT_EQ(sprite->OuterUV(), Vector4(0.25f, 0.25f, 0.75f, 0.75f));
  EXPECT_EQ(sprite->WorldSize(), Vector2(1.0f, 0.5f));
  const Bounds b = sprite->LocalBounds();
  EXPECT_EQ(b.Min(), Vector3(-0.5f, 0.0f, 0.0f));
  EXPECT_EQ(b.Max(), Vector3(0.5f, 0.5f, 0.0f));
  EXPECT_EQ(sprite->Border(), Vector4(1, 2, 3, 4));
}

TEST(SpriteTest, RectOutsideTheTextureIsLimited) {
  LogCapture log;
  auto texture = std::make_shared<Texture2D>(64, 64);
  // The rect spans x -10..90 and y 32..132; cut to the 64x64 texture this leaves x 0..64 and y
  // 32..64.
  auto sprite = Sprite::Create(texture, Rect(-10, 32, 100, 100));
  EXPECT_EQ(sprite->TextureRect(), Rect(0, 32, 64, 32));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

} // namespace
} // namespace Engine
