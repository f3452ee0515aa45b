// The page-stack demo: the demo stack's five buttons show a screen (cover), lay a dialog over it
// with typed arguments (overlay), cover it with another screen, go back one layer and go back to
// the first screen. Every hook writes its log line.
//
//   parkline_demo [--headless N] [--size WxH] [--script] [--presses K] [--screenshot FILE]
//
// --script clicks the five buttons in order through the pointer input, as a player would (only
// the first K with --presses), and quits a few frames after the last one; --screenshot keeps
// the frame shown then (window mode). Without --script the window stays until it is closed.
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/render/gl/image_assets.h"
#include "platform/render/screen.h"
#include "platform/storage/storage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "ui/demo/demo_screens.h"
#include "ui/framework/register.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Engine;

struct Options {
  bool headless = false;
  std::uint64_t frames = 0; // headless: frames to run (0: until the script ends)
  int width = 540, height = 960;
  bool script = false;
  int presses = 5;
  fs::path screenshot;
};

constexpr const char* Usage =
    "usage: parkline_demo [--headless N] [--size WxH] [--script] [--presses K] [--screenshot FILE]\n";

bool ParseInt(std::string_view text, long long low, long long high, long long& out) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  out = v;
  return true;
}

std::optional<Options> Parse(const std::vector<std::string_view>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) {
        error = std::string(a) + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    long long n = 0;
    if (a == "--headless") {
      auto v = value();
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 1, 1'000'000, n)) {
        error = "--headless takes a frame count from 1 to 1000000";
        return std::nullopt;
      }
      o.headless = true;
      o.frames = std::uint64_t(n);
    } else if (a == "--size") {
      auto v = value();
      if (!v) return std::nullopt;
      const auto x = v->find('x');
      long long w = 0, h = 0;
      if (x == std::string_view::npos || !ParseInt(v->substr(0, x), 64, 8192, w) ||
          !ParseInt(v->substr(x + 1), 64, 8192, h)) {
        error = "--size takes WxH, each from 64 to 8192";
        return std::nullopt;
      }
      o.width = int(w);
      o.height = int(h);
    } else if (a == "--script") {
      o.script = true;
    } else if (a == "--presses") {
      auto v = value();
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 0, 5, n)) {
        error = "--presses takes a count from 0 to 5";
        return std::nullopt;
      }
      o.presses = int(n);
    } else if (a == "--screenshot") {
      auto v = value();
      if (!v) return std::nullopt;
      o.screenshot = fs::path(std::string(*v));
    } else {
      error = "unknown option " + std::string(a);
      return std::nullopt;
    }
  }
  if (!o.screenshot.empty() && o.headless) {
    error = "--screenshot needs the window (no --headless)";
    return std::nullopt;
  }
  return o;
}

// PARKLINE_DEMO_ASSETS, else the folder the build put together.
fs::path FindAssets() {
  if (const char* env = std::getenv("PARKLINE_DEMO_ASSETS"); env && *env) return fs::path(env);
  return fs::path(PARKLINE_DEMO_ASSETS);
}

UI::RectTransform& Stretch(SceneObject& o) {
  auto& rt = o.AddComponent<UI::RectTransform>();
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({1, 1});
  rt.SetSizeDelta({0, 0});
  return rt;
}

// The backdrop under the stack (seen before the first screen is shown) and the stack object
// with its root canvas: the screens are laid out on a portrait screen and fitted into any other
// (a 1080 x 1440 area always shows).
VelUI::Demo::UIStackTest* BuildScene(World& world) {
  auto scaled = [](SceneObject& o) {
    auto& scaler = o.AddComponent<UI::CanvasScaler>();
    scaler.uiScaleMode = UI::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1440};
    scaler.screenMatchMode = UI::ScreenMatchMode::Expand;
  };
  SceneObject& back = world.CreateObject("Backdrop");
  back.AddComponent<UI::Canvas>().SetSortingOrder(-100);
  scaled(back);
  back.AddComponent<UI::Image>().SetColor({0.16f, 0.36f, 0.62f, 1.0f});
  SceneObject& hint = world.CreateObject("Hint", &back.GetTransform());
  Stretch(hint);
  auto& text = hint.AddComponent<UI::Text>();
  text.SetText("页面栈演示\n点击「主界面」开始");
  text.SetFontSize(64);
  text.SetAlignment(UI::TextAnchor::MiddleCenter);
  text.SetColor({1, 1, 1, 0.92f});

  SceneObject& root = world.CreateObject("UIStackTest");
  root.AddComponent<UI::Canvas>().SetSortingOrder(0);
  scaled(root);
  root.AddComponent<UI::GraphicRaycaster>();
  auto& stack = root.AddComponent<VelUI::Demo::UIStackTest>();
  VelUI::Demo::ActivePanelDialog::sceneStack = Ref<VelUI::Demo::UIStackTest>(stack);
  return &stack;
}

// Clicks the buttons one after another, a second apart (so each screen is drawn a while), then
// keeps the frame and quits.
class Script {
public:
  Script(Application& app, VelUI::Demo::UIStackTest& stack, const Options& options)
      : app_(app), stack_(stack), options_(options) {}

  void Frame() {
    ++frame_;
    if (frame_ % FramesPerStep != 0) return;
    if (pressed_ < options_.presses) {
      const int i = pressed_++;
      const auto rects = VelUI::Demo::UIStackTest::ButtonRects(Screen::Width(), Screen::Height());
      const Rect r = rects[std::size_t(i)];
      // The overlay measures from the top-left corner, the pointer from the bottom-left.
      const Vector2 at{r.Center().x, float(Screen::Height()) - r.Center().y};
      Log::Info("demo: click \"" + std::string(VelUI::Demo::UIStackTest::ButtonLabels[std::size_t(i)]) +
                "\"");
      app_.Injector().Tap(at);
      return;
    }
    if (done_) return;
    done_ = true;
    Log::Info("demo: script done, " + std::to_string(stack_.Pages.size()) + " page(s) on the stack");
    if (!options_.screenshot.empty())
      app_.ScreenshotAndQuit(options_.screenshot);
    else
      app_.RequestQuit();
  }

private:
  static constexpr int FramesPerStep = 30;
  Application& app_;
  VelUI::Demo::UIStackTest& stack_;
  const Options& options_;
  int frame_ = 0;
  int pressed_ = 0;
  bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::string_view a : args)
    if (a == "--help" || a == "-h") {
      std::printf("%s", Usage);
      return 0;
    }
  std::string error;
  const auto options = Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "parkline_demo: %s\n%s", error.c_str(), Usage);
    return 2;
  }

  const fs::path assets = FindAssets();
  if (!fs::is_directory(assets / "UI")) {
    std::fprintf(stderr, "parkline_demo: no demo assets in %s (set PARKLINE_DEMO_ASSETS)\n", assets.c_str());
    return 1;
  }
  Storage::SetAssetsRoot(assets.string());
  RegisterImageLoaders();
  UI::RegisterTypes();
  VelUI::RegisterScreenFramework();
  VelUI::Demo::RegisterDemoScreens();

  AppSettings settings;
  settings.headless = options->headless;
  settings.frameLimit = options->frames;
  settings.window.width = options->width;
  settings.window.height = options->height;
  settings.audio = false;
  if (settings.headless) Screen::SetSize(options->width, options->height);
  Application app(settings);
  if (!app.Start()) {
    std::fprintf(stderr, "parkline_demo: no window could be opened; try --headless N\n");
    return 1;
  }
  VelUI::Demo::UIStackTest* stack = BuildScene(app.GetWorld());
  if (!stack->TopPanel || !stack->MainBoard || !stack->Black || !stack->Dialog || !stack->OtherBoard) {
    std::fprintf(stderr, "parkline_demo: the demo templates are missing under %s\n", assets.c_str());
    return 1;
  }

  std::optional<Script> script;
  if (options->script) script.emplace(app, *stack, *options);
  app.OnFrameDone([&](Application&) {
    if (script) script->Frame();
  });
  app.Run();
  app.OnFrameDone(nullptr);
  if (!options->screenshot.empty() && !app.ScreenshotWritten()) return 1;
  return 0;
}
