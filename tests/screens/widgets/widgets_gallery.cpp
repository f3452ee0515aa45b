// The widgets drawn in a real window (under Xvfb): the toast above a HUD-like page, the QR dialog
// (portrait and landscape), the busy indicator and the localisation test page. Each case keeps
// its frame as a PNG in the build folder and checks that it is not blank and that the widget's
// own pixels are there.
#include "library/localization/localized_dict.h"
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/storage/storage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "screens/audio/audio_manager.h"
#include "screens/launcher/mod_menu.h"
#include "screens/screens.h"
#include "screens/widgets/common_tip.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Engine;

// T goes on last, so the canvas, its scaler and the raycaster are already on the object when T
// joins it.
template <class T> void MakeStack(World& world, const std::string& name, int order) {
  SceneObject& o = world.CreateObject(name);
  auto& canvas = o.AddComponent<Engine::UI::Canvas>();
  canvas.SetSortingOrder(order);
  auto& scaler = o.AddComponent<Engine::UI::CanvasScaler>();
  scaler.uiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {540, 960};
  scaler.matchWidthOrHeight = 0.5f;
  o.AddComponent<Engine::UI::GraphicRaycaster>();
  o.AddComponent<T>();
}

VelUI::UITemplate Parse(const std::string& text) {
  // A text that does not parse fails the test with the parser's own message, but EXPECT does not
  // stop here, so the null template still goes back to the caller.
  std::string error;
  auto templ = ObjectTemplate::Parse(text, "Gallery/Page", &error);
  EXPECT_NE(templ, nullptr) << error;
  return templ;
}

// A page like the HUD: a sky-blue ground and a row of buttons along the bottom.
VelUI::UITemplate HudLikePage() {
  std::string buttons;
  // The x offsets run -189, -63, 63, 189: steps of 126 for buttons 112 wide, so 14 units stay free
  // between neighbours and the row is centred on the bottom anchor. A comma goes before each
  // button but the first, to keep the JSON array valid.
  for (int i = 0; i < 4; ++i)
    buttons +=
        std::string(i ? "," : "") + R"({"name": "Btn", "components": [{"type": "RectTransform", "fields":
        {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [)" +
        std::to_string(-189 + i * 126) + R"(, 40], "sizeDelta": [112, 112]}}, {"type": "Image", "fields":
        {"atlas": {"asset": "UI"}, "spriteName": "Btn_Green", "type": "Sliced"}}]})";
  // The ground colour comes out near (140, 204, 242) in bytes, for example 0.8 * 255 = 204.
  // TakeShot compares against those numbers, so the two must change together.
  return Parse(R"({"objects": [{"name": "Hud", "components": [{"type": "RectTransform", "fields":
      {"anchorMin": [0, 0], "anchorMax": [1, 1]}}, {"type": "Image", "fields": {"color": [0.55, 0.8, 0.95, 1]}}],
      "children": [)" +
               buttons + "]}]}");
}

// One gallery case. show runs once, after the page is up and before the frame loop starts; subject
// is asked only after the loop has ended. atSeconds is measured on the world's unscaled clock.
struct Shot {
  int width, height;
  float atSeconds;
  std::function<void(World&)> show;
  std::function<SceneObject*(World&)> subject; // the widget whose rectangle must have ink
};

// Opens a window, shows the case, writes the frame and checks it.
void TakeShot(const std::string& name, const Shot& shot) {
  // An ASSERT here leaves TakeShot only, which is also the end of each test, since the tests do
  // nothing after calling it.
  AppSettings settings;
  settings.window.width = shot.width;
  settings.window.height = shot.height;
  settings.window.vsync = false;
  settings.audio = false;
  settings.frameLimit = 3000;
  Application app(settings);
  ASSERT_TRUE(app.Start()) << "no display";
  Storage::SetAssetsRoot((fs::path(PARKLINE_SOURCE_DIR) / "assets").string());
  // The function-local static runs the registration once per process, however many cases call
  // TakeShot.
  static const bool registered = [] {
    Screens::RegisterScreens();
    return true;
  }();
  (void)registered;
  auto& dict = LocalizedDict::Ins().Dict;
  dict["QRCodeDialog_Pos_Tip"] = "请用手机扫描二维码";
  dict["MainBoard_Button_Text"] = "Localization test";
  dict["LocalizationBoard_Text"] = "Localisation test page";
  dict["LocalizationBoard_Text_4"] = "This line comes from the text table.";
  dict["UI_LOCALIZATIONBOARD_ONUISHOW_6"] = "Online now: 5 players";

  World& world = app.GetWorld();
  // Both stacks must exist before the page and the widget are shown, because these are reached
  // through Ins(). The sorting orders, 0 and 1000, put the tips above the menu pages.
  MakeStack<ModMenu>(world, "ModMenu", 0);
  MakeStack<ModTip>(world, "ModTip", 1000);
  ModMenu::Ins()->Cover({HudLikePage()});
  shot.show(world);

  const fs::path png = fs::path(PARKLINE_SHOTS_DIR) / (name + ".png");
  // A picture left by an earlier run must go, or the checks below could read that one instead of
  // this run's.
  fs::remove(png);
  // The frame callback keeps running after the time is reached; the flag makes it ask for the
  // screenshot just once.
  bool asked = false;
  app.OnFrameDone([&](Application& a) {
    if (!asked && a.GetWorld().GetClock().UnscaledTime() >= shot.atSeconds) {
      asked = true;
      a.ScreenshotAndQuit(png);
    }
  });
  app.Run();
  ASSERT_TRUE(app.ScreenshotWritten());
  LocalizedDict::Ins().UnLoad();
  // The application is still in scope after Run, so its world and the widget can still be
  // measured.
  SceneObject* subject = shot.subject(world);
  ASSERT_NE(subject, nullptr);
  // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre of the rectangle.
  const auto c = subject->GetComponent<Engine::UI::RectTransform>()->GetWorldCorners();
  const int x = int((c[0].x + c[2].x) * 0.5f), y = int((c[0].y + c[2].y) * 0.5f);

  // The frame: the window's size, and at the subject's centre something other than the page.
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 fixes the byte order to R, G, B, A on any machine, which the four-byte step and the
  // channel loop below rely on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, shot.width);
  EXPECT_EQ(rgba->h, shot.height);
  // World y grows upwards while image rows count from the top, so y is flipped: in a 960 high
  // frame, y = 700 reads row 259. The clamps keep a centre outside the window from reading past
  // the pixels.
  const int row = std::clamp(rgba->h - 1 - y, 0, rgba->h - 1), col = std::clamp(x, 0, rgba->w - 1);
  const auto* px = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch + col * 4;
  const int page[3] = {140, 204, 242};
  int distance = 0;
  for (int i = 0; i < 3; ++i) distance += std::abs(int(px[i]) - page[i]);
  // The distance sums the differences of three channels. Bare page gives 0 and fails; a white
  // pixel gives 115 + 51 + 13 = 179 and passes.
  EXPECT_GT(distance, 60) << "the widget is drawn at (" << x << ", " << y << ")";
  SDL_FreeSurface(rgba);
}

TEST(WidgetsGallery, Toast) {
  // If no tip exists by the end, the subject is null and TakeShot fails on that instead of
  // dereferencing it.
  TakeShot("toast", {540, 960, 0.5f, [](World&) { CommonTip::Show("金币不足，看完视频可以获得更多金币"); },
                     [](World&) { return CommonTip::Ins() ? &CommonTip::Ins()->GetObject() : nullptr; }});
}

TEST(WidgetsGallery, ToastEnglishLandscape) {
  TakeShot("toast_landscape",
           {960, 540, 0.5f,
            [](World&) { CommonTip::Show("No video available right now, please try again later"); },
            [](World&) { return CommonTip::Ins() ? &CommonTip::Ins()->GetObject() : nullptr; }});
}

// Picks the last item of the last group on the top page, or null when there is no page or no
// group. A listed group is taken to hold at least one item.
SceneObject* TopScreen(World&) {
  const VelUI::UIPage* page = ModMenu::Ins()->TopPage();
  return page && !page->Groups.empty() ? page->Groups.back()->Items.back().Instance.Get() : nullptr;
}

TEST(WidgetsGallery, QRCodeDialog) {
  TakeShot("qr_dialog",
           {540, 960, 0.3f, [](World&) { QRCodeDialog::Show("https://account-web.parkline.example/user"); },
            TopScreen});
}

// The window's sides are swapped while the stacks keep their 540 x 960 reference, so this
// exercises the scaler as well as the dialog.
TEST(WidgetsGallery, QRCodeDialogLandscape) {
  TakeShot("qr_dialog_landscape",
           {960, 540, 0.3f, [](World&) { QRCodeDialog::Show("https://account-web.parkline.example/user"); },
            TopScreen});
}

TEST(WidgetsGallery, BusyIndicator) {
  TakeShot("wait_tip", {540, 960, 1.4f,
                        [](World&) {
                          // The indicator is instantiated from its prefab before Show is called. A
                          // failed load leaves only this lambda; the frame loop still runs.
                          auto templ = Assets::Load<ObjectTemplate>("Prefabs/Menu/WaitTip");
                          ASSERT_NE(templ, nullptr);
                          Instantiate(templ);
                          WaitTip::Show();
                        },
                        [](World&) { return WaitTip::Ins() ? &WaitTip::Ins()->GetObject() : nullptr; }});
}

TEST(WidgetsGallery, LocalizationBoard) {
  TakeShot("localization_board", {540, 960, 0.3f, [](World&) { LocalizationBoard::Show(); }, TopScreen});
}

} // namespace
