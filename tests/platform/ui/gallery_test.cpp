// Draws the gallery scene in a real window (under Xvfb), works its controls through SDL mouse and
// text events as a player would (click the button, drag the slider, type into the input field)
// and checks the captured frame: not blank, and ink in every text's rectangle.
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/gl/image_assets.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/storage/storage.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace Engine;

// Queues a mouse event at a screen point (pixels, origin bottom-left) in window coordinates.
void PushMouse(Uint32 type, Vector2 at, int windowHeight) {
  SDL_Event e{};
  e.type = type;
  // The caller's y grows upwards from the bottom edge and SDL's grows downwards from the top, so y
  // is flipped: with a window height of 960, a point at y = 900 is sent as 60.
  const int x = int(at.x), y = windowHeight - int(at.y);
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = 0;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  // SDL copies the event into its queue, so the local may go out of scope right after.
  SDL_PushEvent(&e);
}

// Queues one text event. The event is zeroed and the copy stops one byte short of the buffer, so
// the text stays null-terminated; a string longer than the buffer is cut by bytes, which may split
// a UTF-8 character.
void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  SDL_PushEvent(&e);
}

// Takes opposite corners 0 and 2 as minimum and maximum. An unknown name gives an empty rectangle,
// while a found object must carry a RectTransform. The result is a snapshot: call it after a
// layout pass.
Rect ScreenRect(World& world, std::string_view name) {
  SceneObject* o = world.Find(name);
  if (!o) return {};
  const auto c = o->GetComponent<UI::RectTransform>()->GetWorldCorners();
  return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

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
  // The assets root, the image loaders and the component types have to be in place before
  // LoadScene reads the scene below.
  Storage::SetAssetsRoot((fs::path(PARKLINE_SOURCE_DIR) / "tests/platform/ui/data").string());
  RegisterImageLoaders();
  Shapes::RegisterTypes();
  UI::RegisterTypes();
  World& world = app.GetWorld();
  Assets::RegisterSceneFiles(world.Scenes());
  ASSERT_TRUE(world.Scenes().LoadScene("Gallery"));
  // Runs one UI pass by hand, because the rectangles below are read before the first frame of
  // app.Run().
  UI::UISystem::Of(world).Update();

  // The controls the pointer and keyboard work below.
  UI::Button* button = world.FindObjectOfType<UI::Button>();
  UI::Slider* slider = world.FindObjectOfType<UI::Slider>();
  UI::InputField* input = world.FindObjectOfType<UI::InputField>();
  ASSERT_TRUE(button && slider && input);
  ASSERT_NE(world.FindObjectOfType<UI::ScrollRect>(), nullptr);
  ASSERT_EQ(world.FindObjectsOfType<UI::Toggle>().size(), 3u);
  int clicks = 0;
  button->OnClick().Add([&] { ++clicks; });
  const Rect buttonRect = ScreenRect(world, "Button");
  const Rect slideArea = ScreenRect(world, "Handle Slide Area");
  const Rect inputRect = ScreenRect(world, "Input");
  // Maps a fraction of the slide area to a screen point: 0 is its left edge, 1 its right edge, at
  // mid height.
  auto along = [&](float f) { return Vector2{slideArea.XMin() + slideArea.width * f, slideArea.Center().y}; };

  std::vector<TextBox> boxes;
  for (UI::Text* t : world.FindObjectsOfType<UI::Text>()) {
    // Empty and hidden texts have no ink; cells of the scroll view may be scrolled out of sight.
    if (!t->Enabled() || t->GetText().empty() || t->GetObject().GetComponentInParent<UI::ScrollRect>())
      continue;
    const auto c = t->GetRectTransform()->GetWorldCorners();
    boxes.push_back({t->Name(), Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y)});
  }
  // Guards the ink loop at the end, which would pass without checking anything if no text had been
  // collected.
  ASSERT_GE(boxes.size(), 8u);

  const fs::path shot = fs::path(PARKLINE_GALLERY_PNG);
  // Removes the picture of an earlier run, so that the checks below can't pass on a stale file.
  fs::remove(shot);
  int frames = 0;
  // Plays the input as a script keyed on the frame number. Press and release fall in different
  // frames, and idle frames separate the click, the drag and the typing. The lambda captures
  // locals by reference, which holds because Run() returns before they go out of scope.
  app.OnFrameDone([&](Application& a) {
    UI::DebugGui::Of(a.GetWorld()).Label({24, 934, 200, 22}, "fps 60.00", 16, Color::Green());
    const int h = 960;
    switch (++frames) {
    case 3:
      PushMouse(SDL_MOUSEMOTION, buttonRect.Center(), h);
      PushMouse(SDL_MOUSEBUTTONDOWN, buttonRect.Center(), h);
      break;
    case 4: PushMouse(SDL_MOUSEBUTTONUP, buttonRect.Center(), h); break;
    case 6:
      PushMouse(SDL_MOUSEMOTION, along(0.1f), h);
      PushMouse(SDL_MOUSEBUTTONDOWN, along(0.1f), h);
      break;
    case 7:
    case 8:
    case 9:
    // Frames 7 to 10 move the pointer to 0.275, 0.45, 0.625 and 0.8 of the slide area, so the
    // release in frame 11 happens where the last move ended.
    case 10: PushMouse(SDL_MOUSEMOTION, along(0.1f + 0.7f * float(frames - 6) / 4.0f), h); break;
    case 11: PushMouse(SDL_MOUSEBUTTONUP, along(0.8f), h); break;
    case 12:
      PushMouse(SDL_MOUSEMOTION, inputRect.Center(), h);
      PushMouse(SDL_MOUSEBUTTONDOWN, inputRect.Center(), h);
      break;
    case 13: PushMouse(SDL_MOUSEBUTTONUP, inputRect.Center(), h); break;
    // Needs the focus that the click of frames 12 and 13 gives the field. The last two characters
    // take three bytes each, so this covers multi-byte input too.
    case 15: PushText("Parkline 停车"); break;
    case 20: a.ScreenshotAndQuit(shot); break;
    default: break;
    }
  });
  app.Run();
  ASSERT_TRUE(app.ScreenshotWritten());
  EXPECT_EQ(clicks, 1) << "press and release on the button";
  EXPECT_NEAR(slider->Value(), 0.8f, 0.02f) << "dragged from 0.1 to 0.8 of the slide area";
  EXPECT_EQ(input->GetText(), "Parkline 停车");
  EXPECT_TRUE(input->IsFocused());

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
        // A box that sticks out of the window is judged by its visible part alone.
        if (x < 0 || y < 0 || x >= 540 || y >= 960) continue;
        // Boxes count y from the bottom and the picture counts rows from the top, so y = 0 reads
        // row 959.
        const Color32 c = picture->GetPixel32(x, 959 - y);
        inside.push_back(c);
        ++local[std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b];
      }
    ASSERT_FALSE(inside.empty()) << box.name << " lies off the screen";
    std::uint32_t common = 0;
    int best = -1;
    // The count starts at -1, so the first colour is taken at once; on a tie the lower key stays,
    // as the comparison is strict and the map is sorted.
    for (const auto& [key, count] : local)
      if (count > best) best = count, common = key;
    const int r = int(common >> 16), g = int((common >> 8) & 255), b = int(common & 255);
    int ink = 0;
    // Sums the differences of the three channels. Against a background of 30, 30, 30 a pixel of
    // 80, 80, 80 differs by 150 and counts as ink, while 70, 70, 70 gives exactly 120 and doesn't.
    for (const Color32 c : inside)
      if (std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b) > 120) ++ink;
    EXPECT_GE(ink, 40) << "no text drawn in " << box.name;
  }
}

} // namespace
