#pragma once
// The shipped level data (assets/) in a headless world: the game's and the engine's types
// registered, the asset root at the source tree, scene files as scene sources, scripted pointer
// input, and seams that record the win. Helpers read the stored solutions and list the templates.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/seams/seams.h"
#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_injector.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/world.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/storage/storage.h"
#include "tests/support/headless_world.h"

namespace AssetsData {

inline std::filesystem::path AssetRoot() { return std::filesystem::path(PARKLINE_SOURCE_DIR) / "assets"; }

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

struct Route {
  std::string car;
  std::vector<Engine::Vector3> points;
};

// The stored solution of a level, or nullopt (with why) when the file is missing or malformed.
inline std::optional<std::vector<Route>> ReadSolution(int level, std::string* why) {
  const auto file = AssetRoot() / "Solutions" / (LevelName(level) + ".json");
  const auto text = Engine::Assets::ReadFile(file);
  if (!text) {
    *why = "cannot read " + file.string();
    return std::nullopt;
  }
  boost::system::error_code ec;
  const boost::json::value doc = boost::json::parse(*text, ec);
  if (ec || !doc.is_object() || !doc.as_object().contains("routes") || !doc.at("routes").is_array()) {
    *why = file.string() + ": no \"routes\" array";
    return std::nullopt;
  }
  std::vector<Route> routes;
  for (const auto& r : doc.at("routes").as_array()) {
    Route route;
    if (!r.is_object() || !r.as_object().contains("car") || !r.at("car").is_string() ||
        !r.as_object().contains("points") || !r.at("points").is_array()) {
      *why = file.string() + ": a route needs \"car\" and \"points\"";
      return std::nullopt;
    }
    route.car = std::string(r.at("car").as_string());
    for (const auto& p : r.at("points").as_array()) {
      if (!p.is_array() || p.as_array().size() != 3) {
        *why = file.string() + ": a point is not [x, y, z]";
        return std::nullopt;
      }
      float xyz[3];
      for (int i = 0; i < 3; ++i) {
        const auto& c = p.as_array()[std::size_t(i)];
        if (!c.is_number()) {
          *why = file.string() + ": a coordinate is not a number";
          return std::nullopt;
        }
        xyz[i] = float(c.to_number<double>());
      }
      route.points.push_back({xyz[0], xyz[1], xyz[2]});
    }
    routes.push_back(std::move(route));
  }
  return routes;
}

// Resource paths ("Prefabs/Cars/Car1R") of every template file under assets/Prefabs.
inline std::vector<std::string> ShippedTemplates() {
  std::vector<std::string> paths;
  const auto root = AssetRoot();
  const std::string suffix = ".template.json";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Prefabs")) {
    if (!entry.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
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
    Engine::Screen::SetSize(1080, 1920);
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
    Engine::Storage::SetAssetsRoot(AssetRoot().string());
    Engine::Storage::SetPersistentDataPath((headless_->TempFolder() / "persistent").string());
    Engine::Assets::RegisterSceneFiles(World().Scenes());
    input_ = std::make_unique<Engine::InputSystem>(World(), injector_);
    Game::Seams::Hooks hooks = Game::GameHooks();
    hooks.showGamePassDialog = [this] { ++wins; };
    hooks.nowCarIndex = [this] { return carModel; };
    Game::Seams::Install(std::move(hooks));
  }
  ~ShippedData() {
    input_.reset();
    headless_.reset();
    Game::Seams::Reset();
    Engine::Screen::Reset();
    Engine::Assets::ClearCache();
    Engine::Storage::SetAssetsRoot("assets");
    Engine::Storage::SetPersistentDataPath("");
  }
  ShippedData(const ShippedData&) = delete;
  ShippedData& operator=(const ShippedData&) = delete;

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::Testing::HeadlessWorld& Headless() { return *headless_; }
  Engine::LogCapture& Log() { return headless_->Log(); }
  Engine::InputInjector& Pointer() { return injector_; }

  // Error and warning lines logged so far, one per line of the text.
  std::string Complaints() const {
    std::string out;
    for (const auto& line : headless_->Log().Lines())
      if (line.Level == Engine::LogLevel::Error || line.Level == Engine::LogLevel::Warning ||
          line.Level == Engine::LogLevel::Exception)
        out += line.Message + "\n";
    return out;
  }

  int wins = 0;
  int carModel = 1;

private:
  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
  Engine::InputInjector injector_;
  std::unique_ptr<Engine::InputSystem> input_;
};

} // namespace AssetsData
