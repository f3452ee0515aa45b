// Parkline, the game: starts at the launcher scene "Menu" and plays through the real screens, in a
// window or headless for CI and tools.
#include "apps/parkline/options.h"
#include "apps/parkline/session.h"

#include "client/gamecenter/vel_game_center.h"
#include "client/native/desktop_native_host.h"
#include "client/native/native_back_press.h"
#include "client/native/native_module.h"
#include "game/game.h"
#include "library/resources/resource_keys.h"
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "platform/core/log.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/storage/storage.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

namespace fs = std::filesystem;

bool LooksLikeAssets(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "Scenes", ec);
}

// PARKLINE_ASSETS, else an "assets" folder beside the executable or above it (an installed game,
// or a build folder inside the source tree), else the source tree the program was built from.
fs::path FindAssets(const char* argv0) {
  if (const char* env = std::getenv("PARKLINE_ASSETS"); env && *env) return fs::path(env);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (LooksLikeAssets(dir / "assets")) return dir / "assets";
    if (dir == dir.root_path()) break;
  }
  return fs::path(PARKLINE_SOURCE_DIR) / "assets";
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = Parkline::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "parkline: %s\n%s", error.c_str(), Parkline::Usage());
    return 2;
  }
  if (options->help) {
    std::printf("%s", Parkline::Usage());
    return 0;
  }

  const fs::path assets = FindAssets(argv[0]);
  Engine::Storage::SetAssetsRoot(assets.string());
  Game::RegisterGame();
  Engine::Shapes::RegisterTypes();
  GameClient::RegisterNativeTypes();
  Screens::RegisterScreens();
  Screens::InstallScreenHooks();
  // Saved state is enciphered with the key records shipped as resources.
  VelPlugin::Security::UseResourceKeys();

  Engine::AppSettings settings;
  settings.headless = options->headless;
  settings.frameLimit = options->frames;
  settings.window.width = options->width;
  settings.window.height = options->height;
  Engine::Application app(settings);
  if (!app.Start()) {
    std::fprintf(stderr, "parkline: no window could be opened; try --headless\n");
    return 1;
  }
  Engine::Assets::RegisterSceneFiles(app.GetWorld().Scenes());

  // The launcher creates and starts the client; the desktop stand-in answers for the native layer
  // a frame after each call.
  GameClient::NativeModule::InstallHost(std::make_shared<GameClient::DesktopNativeHost>());
  VelPlugin::VelGameCenter::VelGameCenter::InstallLink();

  int code = 0;
  {
    Parkline::Session session(app, *options);
    if (!session.Start()) return 1;
    app.OnFrameDone([&session](Engine::Application&) { session.Frame(); });
    app.Run();
    app.OnFrameDone(nullptr);
    code = session.ExitCode();
    if (!options->screenshot.empty() && !app.ScreenshotWritten() && code == 0) code = 1;
  }
  if (options->stats) {
    const auto& s = app.Stats();
    std::printf("stats: %.1f frames per second, %.2f ms CPU per frame over %llu frames\n",
                s.FramesPerSecond(), s.cpuMsPerFrame, static_cast<unsigned long long>(s.frames));
  }
  return code;
}
