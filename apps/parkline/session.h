#pragma once
// Watches a run of the game from outside the screens: says when a level starts and is won, plays
// the stored solutions through the real screens with --autoplay, takes the screenshot, ends
// headless runs and chooses the exit code. The screens themselves (launcher, HUD, dialog) drive
// the game; this only observes them and feeds pointer input.

#include "apps/parkline/autoplay.h"
#include "apps/parkline/options.h"

#include <cstdint>
#include <string>

namespace Engine {
class Application;
} // namespace Engine

namespace Parkline {

class Session {
public:
  Session(Engine::Application& app, Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Saves --level as the saved level, hears level loads and wins, opens "Menu"; false (logged)
  // when there is no launcher scene.
  bool Start();
  // Once per frame, after the World's step.
  void Frame();

  int Wins() const { return wins_; }
  // 0; 3 when autoplay did not win a level in time or the next level did not open after a win; 4
  // when no level could be loaded.
  int ExitCode() const { return exitCode_; }

private:
  void OnLevelLoaded(const std::string& scene);
  // Counts the win; true when the run ends with this frame (the picture of the won level), so the
  // dialog is not opened over it.
  bool OnWin();
  int LevelCount() const;
  void Fail(int code, const std::string& why);

  Engine::Application& app_;
  Options options_;
  Autoplay autoplay_;
  std::string level_;         // the level scene last loaded
  bool awaitingPlay_ = false; // loaded, autoplay not begun
  bool wonHere_ = false;
  int wins_ = 0;
  int exitCode_ = 0;
  bool screenshotAsked_ = false;
  double levelStart_ = 0.0; // unscaled seconds
  double wonAt_ = 0.0;
  bool finishing_ = false; // --wins reached: quitting once the next level can be played
  std::uint64_t hudFrame_ = 0;
  std::uint64_t listener_ = 0;
  std::uint64_t lastStats_ = 0;
};

} // namespace Parkline
