#pragma once
// Command line of the game executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Parkline {

struct Options {
  int level = 0;                 // --level N (0: the saved level)
  bool headless = false;         // --headless [FRAMES]
  std::uint64_t frames = 0;      // 0 = headless until every level was won once (or one failed)
  std::string screenshot;        // --screenshot FILE
  bool autoplay = false;         // --autoplay / --autoplay-solution (headless implies it)
  int wins = 0;                  // --wins N (0: no limit)
  bool stats = false;            // --stats
  int width = 540, height = 960; // --size WxH (window coordinates)
  bool help = false;
};

// Parses the arguments after the program name; an error message when they do not make sense.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

} // namespace Parkline
