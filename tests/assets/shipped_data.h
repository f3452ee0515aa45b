#pragma once
// The shipped level data (assets/) in a headless world: the game's and the engine's types
// registered, the asset root at the source tree, scene files as scene sources, scripted pointer
// input, and the game's seams recorded (so the win is counted). Helpers read the stored solutions
// and list the templates.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/solution/solution.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/shapes/primitive_mesh.h"
#include "tests/support/headless_input.h"
#include "tests/support/headless_scene_files.h"
#include "tests/support/headless_seams.h"
#include "tests/support/headless_world.h"

namespace AssetsData {

inline std::filesystem::path AssetRoot() { return Engine::Testing::ProjectAssets(); }

// The numbers of the shipped level scenes ("Scenes/Level_N.scene.json"), in order.
inline std::vector<int> ShippedLevels() {
  std::vector<int> levels;
  const std::string prefix = "Level_", suffix = ".scene.json";
  for (const auto& entry : std::filesystem::directory_iterator(AssetRoot() / "Scenes")) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 6)
      levels.push_back(std::stoi(digits));
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

inline std::string LevelName(int n) { return "Level_" + std::to_string(n); }

using Game::Route;

// The stored solution of a shipped level, or nullopt (with why) when the file is missing or
// malformed.
inline std::optional<std::vector<Route>> ReadSolution(int level, std::string* why) {
  return Game::ReadSolution(AssetRoot() / "Solutions" / (LevelName(level) + ".json"), why);
}

// Resource paths ("Prefabs/Cars/Car1R") of every gameplay template file under assets/Prefabs.
inline std::vector<std::string> ShippedTemplates() {
  std::vector<std::string> paths;
  const auto root = AssetRoot();
  const std::string suffix = ".template.json";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Prefabs")) {
    if (!entry.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
    // The launcher's objects are made of screen components: the screens' tests check them.
    if (rel.starts_with("Prefabs/Menu/")) continue;
    if (rel.size() > suffix.size() && rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
      paths.push_back(rel.substr(0, rel.size() - suffix.size()));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class ShippedData {
public:
  ShippedData() {
    Engine::Shapes::RegisterTypes();
    Game::RegisterGame();
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
    headless_->Use<Engine::Testing::HeadlessSceneFiles>(AssetRoot());
    input_ = &headless_->Use<Engine::Testing::HeadlessInput>().Injector();
    seams_ = &headless_->Use<Engine::Testing::HeadlessSeams>(Game::GameHooks());
    seams_->Behind().nowCarIndex = [this] { return carModel; };
  }
  ~ShippedData() { headless_.reset(); }
  ShippedData(const ShippedData&) = delete;
  ShippedData& operator=(const ShippedData&) = delete;

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::Testing::HeadlessWorld& Headless() { return *headless_; }
  Engine::LogCapture& Log() { return headless_->Log(); }
  Engine::InputInjector& Pointer() { return *input_; }
  // What level play called through the seams; the level-complete dialogs opened.
  Engine::Testing::HeadlessSeams& Calls() { return *seams_; }
  int Wins() const { return seams_->Count("showGamePassDialog"); }

  // Error and warning lines logged so far, one per line of the text.
  std::string Complaints() const {
    std::string out;
    for (const auto& line : headless_->Log().Lines())
      if (line.Level == Engine::LogLevel::Error || line.Level == Engine::LogLevel::Warning ||
          line.Level == Engine::LogLevel::Exception)
        out += line.Message + "\n";
    return out;
  }

  // The selected car model the seams answer.
  int carModel = 1;

private:
  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
  Engine::InputInjector* input_ = nullptr;
  Engine::Testing::HeadlessSeams* seams_ = nullptr;
};

} // namespace AssetsData
