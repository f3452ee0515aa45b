#include "apps/parkline/session.h"

#include "client/core/client.h"
#include "game/level/game_manager.h"
#include "game/progress/game_module.h"
#include "game/seams/seams.h"
#include "library/security/encrypted_prefs.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "screens/launcher/mod_menu.h"

#include <cstdio>

namespace Parkline {

namespace {

// Seconds autoplay may take on one level before the run counts as failed.
constexpr double AutoplayTimeout = 90.0;
// Seconds from a win to the next level's start (the dialog takes about three).
constexpr double NextLevelTimeout = 30.0;
// Frames between the moment a level can be played and the screenshot (the HUD has settled).
constexpr std::uint64_t ScreenshotDelayFrames = 10;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string LevelScene(int level) { return "Level_" + std::to_string(level); }

int LevelNumber(const std::string& scene) {
  constexpr std::string_view prefix = "Level_";
  if (scene.rfind(prefix, 0) != 0) return 0;
  try {
    return std::stoi(scene.substr(prefix.size()));
  } catch (...) {
    return 0;
  }
}

// The HUD's level label ("Level:2"), or "" when no HUD is up.
std::string HudLevelLabel(const Engine::Transform& node) {
  if (const auto* text = node.GetObject().GetComponent<Engine::UI::Text>();
      text && text->GetText().rfind("Level:", 0) == 0)
    return text->GetText();
  for (const Engine::Transform* child : node.Children())
    if (std::string label = HudLevelLabel(*child); !label.empty()) return label;
  return {};
}

std::string HudLevelLabel() {
  ModMenu* menu = ModMenu::Ins();
  const VelUI::UIPage* page = menu ? menu->TopPage() : nullptr;
  if (!page) return {};
  for (const auto& group : page->Groups)
    for (const VelUI::UIItem& item : group->Items)
      if (item.HasInstance())
        if (std::string label = HudLevelLabel(item.Instance->GetTransform()); !label.empty()) return label;
  return {};
}

// The player can touch the level: the HUD is up and nothing lies over it.
bool Playable() {
  ModMenu* menu = ModMenu::Ins();
  if (!menu || !menu->IsHudShown()) return false;
  return menu->TopPage() == nullptr || menu->BackLeavesGame();
}

} // namespace

Session::Session(Engine::Application& app, Options options) : app_(app), options_(std::move(options)) {}

Session::~Session() {
  if (listener_) app_.GetWorld().Scenes().RemoveLoadedListener(listener_);
}

int Session::LevelCount() const {
  int n = 0;
  while (app_.GetWorld().Scenes().HasScene(LevelScene(n + 1))) ++n;
  return n;
}

bool Session::Start() {
  Engine::World& world = app_.GetWorld();
  if (!world.Scenes().HasScene("Menu")) {
    Engine::Log::Error("There is no launcher scene \"Menu\" under the assets");
    return false;
  }
  if (options_.level > 0) VelPlugin::Security::EncryptedPrefs::SetInt("Level", options_.level);

  // The win is the level-complete dialog's cue; it is counted here and passed on to the dialog.
  Game::Seams::Hooks& hooks = Game::Seams::Current();
  hooks.showGamePassDialog = [this, dialog = hooks.showGamePassDialog] {
    if (!OnWin() && dialog) dialog();
  };
  listener_ = world.Scenes().AddLoadedListener([this](Engine::Scene scene, Engine::LoadSceneMode) {
    if (LevelNumber(scene.Name()) > 0) OnLevelLoaded(scene.Name());
  });
  return world.Scenes().LoadScene("Menu");
}

void Session::OnLevelLoaded(const std::string& scene) {
  level_ = scene;
  awaitingPlay_ = true;
  wonHere_ = false;
  autoplay_.Cancel();
  levelStart_ = app_.GetWorld().GetClock().UnscaledTimeAsDouble();
  std::string line = "Level " + std::to_string(LevelNumber(scene)) + " started";
  if (GameClient::Client* client = GameClient::Client::Ins(); client && client->Game)
    line += " (coins " + std::to_string(client->Game->Coin()) + ", keys " +
            std::to_string(client->Game->Key()) + ")";
  Say(line);
}

bool Session::OnWin() {
  if (level_.empty() || wonHere_) return false;
  wonHere_ = true;
  wonAt_ = app_.GetWorld().GetClock().UnscaledTimeAsDouble();
  ++wins_;
  Say("Level " + std::to_string(LevelNumber(level_)) + " won");
  if (options_.wins > 0) {
    finishing_ = wins_ >= options_.wins;
    return false;
  }
  // Both take effect after this frame has been drawn.
  if (!options_.screenshot.empty() && options_.autoplay && !screenshotAsked_) {
    screenshotAsked_ = true;
    app_.ScreenshotAndQuit(options_.screenshot);
    return true;
  }
  if (options_.headless && options_.frames == 0 && wins_ >= LevelCount()) app_.RequestQuit();
  return false;
}

void Session::Fail(int code, const std::string& why) {
  Engine::Log::Error(why);
  exitCode_ = code;
  if (!options_.screenshot.empty())
    app_.ScreenshotAndQuit(options_.screenshot);
  else if (options_.headless)
    app_.RequestQuit();
}

void Session::Frame() {
  Engine::World& world = app_.GetWorld();
  const double now = world.GetClock().UnscaledTimeAsDouble();
  const std::uint64_t frame = world.GetClock().FrameCount();

  if (options_.stats && now - double(lastStats_) >= 5.0) {
    lastStats_ = std::uint64_t(now);
    const auto& s = app_.Stats();
    std::printf("stats: %.1f frames per second, %.2f ms CPU per frame (%llu frames)\n", s.FramesPerSecond(),
                s.cpuMsPerFrame, static_cast<unsigned long long>(s.frames));
    std::fflush(stdout);
  }

  ModMenu* menu = ModMenu::Ins();
  if (menu && menu->LevelLoadFailed() && exitCode_ == 0) {
    Fail(4, "No level could be played");
    return;
  }
  if (level_.empty()) return;

  if (awaitingPlay_ && Playable()) {
    awaitingPlay_ = false;
    hudFrame_ = frame;
    Say(level_ + " can be played");
    if (std::string label = HudLevelLabel(); !label.empty()) Say("HUD shows " + label);
    if (options_.autoplay && !finishing_) {
      std::string error;
      if (auto routes = Game::ReadSolution(Game::SolutionFile(level_), &error))
        autoplay_.Begin(std::move(*routes));
      else
        Engine::Log::Error("Autoplay: " + error);
    }
  }
  // The picture without autoplay: the first level once it can be played; with --wins: the level
  // after the last win (the dialog has been and gone). The run ends with it.
  const bool settled = !awaitingPlay_ && hudFrame_ != 0 && frame == hudFrame_ + ScreenshotDelayFrames;
  if (settled && !screenshotAsked_ && (finishing_ || (!options_.autoplay && !options_.screenshot.empty()))) {
    screenshotAsked_ = true;
    if (!options_.screenshot.empty())
      app_.ScreenshotAndQuit(options_.screenshot);
    else
      app_.RequestQuit();
    return;
  }
  if (wonHere_ && now - wonAt_ > NextLevelTimeout && exitCode_ == 0) {
    Fail(3, "The next level did not open after " + level_ + " was won");
    return;
  }

  Game::GameManager* manager = Game::GameManager::Ins();
  if (!manager) return;
  Engine::Camera* camera = manager->gameCamera ? manager->gameCamera.Get() : Engine::Camera::Main(world);
  autoplay_.Frame(world, camera, app_.Injector());

  if (options_.autoplay && !wonHere_ && now - levelStart_ > AutoplayTimeout && exitCode_ == 0)
    Fail(3, "Autoplay: " + level_ + " was not won in time");
}

} // namespace Parkline
