// The toolkit's components in scene files: the gallery scene loads without a logged error and
// its fields arrive.
#include "platform/reflection/json.h"
#include "platform/render/gl/image_assets.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/headless_scene_files.h"

namespace Engine::UI::Testing {
namespace {

// Loads UI components from test data by three routes, a whole scene, an atlas asset and bare JSON
// records, and checks the values that arrive. Each test registers its types or loaders before it
// reads any data. The scene and atlas tests share one data directory, mounted through
// HeadlessSceneFiles, and count logged errors, because a load can succeed while a bad entry is
// skipped. The record test needs no world, so it runs without the fixture.
TEST_F(UiTest, TheGallerySceneLoadsEveryComponentFromData) {
  RegisterImageLoaders();
  Shapes::RegisterTypes();
  RegisterTypes();
  h.Use<Engine::Testing::HeadlessSceneFiles>(std::filesystem::path(PARKLINE_SOURCE_DIR) /
                                             "tests/platform/ui/data");
  ASSERT_TRUE(h.LoadScene("Gallery"));
  EXPECT_EQ(h.Log().Count(LogLevel::Error), 0u);

  SceneObject* title = W().Find("Canvas/Panel/Title");
  ASSERT_NE(title, nullptr);
  const Text* text = title->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "控件画廊 UI Gallery");
  EXPECT_EQ(text->GetFontStyle(), FontStyle::Bold);
  EXPECT_EQ(text->Alignment(), TextAnchor::MiddleCenter);

  const Image* panel = W().Find("Canvas/Panel")->GetComponent<Image>();
  ASSERT_NE(panel->GetSprite(), nullptr);
  EXPECT_EQ(panel->GetSprite()->Name(), "panel");
  // All four borders are equal here, so this check would not notice two sides being swapped.
  EXPECT_EQ(panel->GetSprite()->Border(), Vector4(20, 20, 20, 20));
  EXPECT_EQ(panel->Type(), ImageType::Sliced);

  const auto* radial = W().Find("Canvas/Panel/Fills/Radial360")->GetComponent<Image>();
  EXPECT_EQ(radial->GetFillMethod(), FillMethod::Radial360);
  EXPECT_EQ(radial->FillOrigin(), 2);
  // 0.7 has no exact binary form, so the comparison allows a few units of rounding.
  EXPECT_FLOAT_EQ(radial->FillAmount(), 0.7f);

  const auto* nested = W().Find("Canvas/Nested")->GetComponent<Canvas>();
  EXPECT_TRUE(nested->OverrideSorting());
  EXPECT_EQ(nested->SortingOrder(), 5);
  EXPECT_NE(W().Find("Canvas/Panel/MaskFrame")->GetComponent<RectMask2D>(), nullptr);
  const auto* scaler = W().Find("Canvas")->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode, ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, Vector2(540, 960));

  // A 1080 x 1920 screen is twice the reference: the canvas is the reference size.
  Ui().Update();
  // Both axes give the same ratio, 1080 / 540 = 2 and 1920 / 960 = 2, so the result does not
  // depend on how the scaler weighs width against height.
  EXPECT_FLOAT_EQ(W().Find("Canvas")->GetComponent<Canvas>()->ScaleFactor(), 2.0f);
  EXPECT_EQ(W().Find("Canvas")->GetComponent<RectTransform>()->GetRect().Size(), Vector2(540, 960));
}

TEST_F(UiTest, AtlasFilesNameTheirSpritesAndABadEntryIsSkippedWithAnError) {
  RegisterImageLoaders();
  RegisterTypes();
  h.Use<Engine::Testing::HeadlessSceneFiles>(std::filesystem::path(PARKLINE_SOURCE_DIR) /
                                             "tests/platform/ui/data");
  auto atlas = Assets::Load<SpriteAtlas>("UI/Gallery");
  ASSERT_NE(atlas, nullptr);
  // Only the entries that loaded are counted; the bad one leaves no placeholder.
  EXPECT_EQ(atlas->Count(), 2);
  EXPECT_EQ(atlas->GetSprite("disc")->TextureRect(), Rect(64, 0, 64, 64));
  EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
  // The name "disc" is already taken by the loaded entry, so Add refuses it and reports that
  // through its result.
  EXPECT_FALSE(atlas->Add("disc", Rect(0, 0, 8, 8)));
  // Checked last, so the total also covers the failed lookup and the refused Add: neither logs an
  // error of its own.
  EXPECT_EQ(h.Log().Count(LogLevel::Error), 1u);
}

} // namespace
} // namespace Engine::UI::Testing

namespace Engine::UI::Testing {
namespace {

// Value records inside controls (a layout group's padding, a selectable's tint colours) load their
// fields from data like any other field.
TEST(UiValueRecords, PaddingAndTintColoursLoadTheirFieldsFromData) {
  Reflection::Register<RectOffset>();
  Reflection::Register<ColorBlock>();
  std::string error;
  // Loading takes three steps that can each fail and fill error: text to JSON, JSON to a reflected
  // value, then As to the C++ type. The assert after each step stops the test before an empty
  // result is dereferenced.
  const auto padding = Reflection::ParseJson(R"({"left": 4, "right": 6, "top": 8, "bottom": 10})", &error);
  ASSERT_TRUE(padding) << error;
  const auto offsetValue = Reflection::FromJson(*padding, &error);
  ASSERT_TRUE(offsetValue) << error;
  const auto offset = offsetValue->As<RectOffset>(&error);
  ASSERT_TRUE(offset) << error;
  EXPECT_EQ(offset->left, 4);
  EXPECT_EQ(offset->bottom, 10);

  const auto colors =
      Reflection::ParseJson(R"({"pressedColor": [0.5, 0.25, 0.125, 1], "fadeDuration": 0.3})", &error);
  ASSERT_TRUE(colors) << error;
  const auto blockValue = Reflection::FromJson(*colors, &error);
  ASSERT_TRUE(blockValue) << error;
  const auto block = blockValue->As<ColorBlock>(&error);
  ASSERT_TRUE(block) << error;
  // Colours are arrays in r, g, b, a order, so g is the second number. 0.25 is exact in binary,
  // which allows a plain equality check.
  EXPECT_EQ(block->pressedColor.g, 0.25f);
  EXPECT_EQ(block->fadeDuration, 0.3f);
  EXPECT_EQ(block->normalColor.r, 1.0f); // fields the data leaves out keep their defaults
}

} // namespace
} // namespace Engine::UI::Testing
