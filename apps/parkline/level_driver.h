#pragma once
// The temporary driver of the level loop, until the launcher and its screens exist: opens a level
// scene, hears the level manager's win through the level-complete hook, says "Level N won", and after a
// moment opens the next level (after the last one, level 1 again). It also plays the level's sounds, the
// music track, the stored solution (autoplay) and takes the screenshot.

#include "apps/parkline/autoplay.h"
#include "apps/parkline/options.h"

#include <memory>
#include <string>

namespace Engine {
class Application;
class AudioSource;
class SceneObject;
} // namespace Engine

namespace Parkline {

class LevelDriver {
public:
  LevelDriver(Engine::Application& app, Options options);
  ~LevelDriver();

  // Sets up sounds and opens the first level; false (logged) when it does not exist.
  bool Start();
  // Once per frame, after the World's step.
  void Frame();

  // Levels won since the start.
  int Wins() const { return wins_; }
  // The exit code: 0, or 3 when autoplay ran out of time without a win.
  int ExitCode() const { return exitCode_; }

  static std::string SceneName(int level) { return "Level_" + std::to_string(level); }

private:
  bool Open(int level);
  // The level-complete hook: the win sound, then the first win of the open level is counted.
  void OnWin();
  void PlaySfx(const std::string& path);
  int LevelCount() const;

  Engine::Application& app_;
  Options options_;
  Autoplay autoplay_;
  int level_ = 1;
  int wins_ = 0;
  int exitCode_ = 0;
  bool wonHere_ = false;
  bool loaded_ = false;
  double levelStart_ = 0.0; // unscaled seconds
  double wonAt_ = 0.0;
  std::uint64_t loadedFrame_ = 0;
  Engine::SceneObject* keep_ = nullptr; // the persistent sound object (lives as long as the World)
  Engine::AudioSource* sfx_ = nullptr;
  std::uint64_t listener_ = 0;
  std::uint64_t lastStats_ = 0;
};

} // namespace Parkline
