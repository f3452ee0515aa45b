#pragma once
// Plays a level scene in a headless World through injected touches, the way a finger draws: a
// press on the car, one frame on each point of the drag, a release; then the cars drive until the
// level is won, a car crashed, or time runs out.

#include "game/solution/solution.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace LevelCheck {

using Game::Route;

enum class Outcome { Won, Crashed, Unfinished, NoLevel };
const char* OutcomeName(Outcome outcome);

class LevelPlay {
public:
  // One at a time: it installs the game's seams and makes its World the current one.
  explicit LevelPlay(std::filesystem::path assets);
  ~LevelPlay();
  LevelPlay(const LevelPlay&) = delete;
  LevelPlay& operator=(const LevelPlay&) = delete;

  // How long the finger rests on each point of a drag (a slow hand lets the cars launched before
  // drive further while the next route is drawn); 1 frame unless set.
  void SetFramesPerPoint(int frames) { framesPerPoint_ = frames; }
  // Quiet frames after the level loads and between one route's release and the next press.
  void SetPauses(int afterLoad, int betweenRoutes) { afterLoad_ = afterLoad, betweenRoutes_ = betweenRoutes; }
  // Loads the level fresh and draws the routes in turn.
  Outcome Play(const std::string& scene, const std::vector<Route>& routes);
  // Loads the level fresh and drags every ordinary car straight onto its own spot, in the order the
  // cars registered; forklifts stay where they stand.
  Outcome PlayNaive(const std::string& scene);
  // Error lines logged during the last play, and the cars that crashed in it.
  const std::string& Complaints() const { return complaints_; }
  const std::string& Crashed() const { return crashed_; }

private:
  struct State;
  bool Load(const std::string& scene);
  void Draw(const Route& route);
  Outcome Drive();
  std::unique_ptr<State> state_;
  std::string complaints_;
  std::string crashed_;
  int framesPerPoint_ = 1;
  int afterLoad_ = 0;
  int betweenRoutes_ = 0;
};

} // namespace LevelCheck
