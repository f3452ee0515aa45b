// Draws the gallery scene in a real window (under Xvfb) and checks the captured frame: not blank,
// and ink in every text's rectangle.
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/gl/image_assets.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/storage/storage.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace Engine;

struct TextBox {
  std::string name;
  Rect rect; // screen pixels, origin bottom-left
};

TEST(UiGallery, TheGalleryDrawsPanelsFillsAndReadableTextInTheWindow) {
  AppSettings settings;
  settings.window.width = 540;
  settings.window.height = 960;
  settings.window.vsync = false;
  settings.audio = false;
  settings.frameLimit = 60;
  Application app(settings);
  ASSERT_TRUE(app.Start()) << "no display";
  Storage::SetAssetsRoot((fs::path(PARKLINE_SOURCE_DIR) / "tests/platform/ui/data").string());
  RegisterImageLoaders();
  Shapes::RegisterTypes();
  UI::RegisterTypes();
  World& world = app.GetWorld();
  Assets::RegisterSceneFiles(world.Scenes());
  ASSERT_TRUE(world.Scenes().LoadScene("Gallery"));
  UI::UISystem::Of(world).Update();

  std::vector<TextBox> boxes;
  for (UI::Text* t : world.FindObjectsOfType<UI::Text>()) {
    const auto c = t->GetRectTransform()->GetWorldCorners();
    boxes.push_back({t->Name(), Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y)});
  }
  ASSERT_GE(boxes.size(), 8u);

  const fs::path shot = fs::path(PARKLINE_GALLERY_PNG);
  fs::remove(shot);
  int frames = 0;
  app.OnFrameDone([&](Application& a) {
    if (++frames == 5) a.ScreenshotAndQuit(shot);
  });
  app.Run();
  ASSERT_TRUE(app.ScreenshotWritten());

  auto picture = LoadPicture(shot, "Gallery");
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Width(), 540);
  ASSERT_EQ(picture->Height(), 960);
  std::map<std::uint32_t, std::size_t> colours;
  for (const Color32 c : picture->Pixels32())
    ++colours[std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b];
  EXPECT_GE(colours.size(), 50u) << "a blank or nearly blank frame";

  // Ink: pixels far from the most common colour of the text's rectangle.
  for (const TextBox& box : boxes) {
    std::map<std::uint32_t, int> local;
    std::vector<Color32> inside;
    for (int y = int(box.rect.YMin()); y < int(box.rect.YMax()); ++y)
      for (int x = int(box.rect.XMin()); x < int(box.rect.XMax()); ++x) {
        if (x < 0 || y < 0 || x >= 540 || y >= 960) continue;
        const Color32 c = picture->GetPixel32(x, 959 - y);
        inside.push_back(c);
        ++local[std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b];
      }
    ASSERT_FALSE(inside.empty()) << box.name << " lies off the screen";
    std::uint32_t common = 0;
    int best = -1;
    for (const auto& [key, count] : local)
      if (count > best) best = count, common = key;
    const int r = int(common >> 16), g = int((common >> 8) & 255), b = int(common & 255);
    int ink = 0;
    for (const Color32 c : inside)
      if (std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b) > 120) ++ink;
    EXPECT_GE(ink, 40) << "no text drawn in " << box.name;
  }
}

} // namespace
