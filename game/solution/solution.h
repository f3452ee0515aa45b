#pragma once
// A level's stored solution: the routes that win it, in drawing order, kept as
// "Solutions/<scene>.json" under the assets root:
//   {"routes": [{"car": "<car object name>", "points": [[x, y, z], ...]}, ...]}
// Points are world positions in units. Read by the game's autoplay, the level checker and the
// tests that replay levels.

#include "platform/core/math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct Route {
  std::string car;                     // the car object's name
  std::vector<Engine::Vector3> points; // the drag, after the press on the car
};

// The routes of solution text; nullopt with the reason in *why (when given) for text that is not
// JSON or not of the form above.
std::optional<std::vector<Route>> ParseSolution(std::string_view text, std::string* why = nullptr);
// The same for a file; the reason names the file. A missing file is an error too.
std::optional<std::vector<Route>> ReadSolution(const std::filesystem::path& file, std::string* why = nullptr);
// Where the solution of a level scene ("Level_3") lies under the current assets root.
std::filesystem::path SolutionFile(std::string_view scene);

} // namespace Game
