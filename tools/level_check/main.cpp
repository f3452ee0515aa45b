// level_check ASSETS FIRST [LAST]: plays levels FIRST..LAST of the asset folder headless, the stored
// solution and the naive play (every ordinary car dragged straight onto its spot), and prints one
// line per level: "Level_N solution=won naive=crashed". Exit code 1 when a solution does not win
// or, from level 3 on, a naive play wins.

#include "tools/level_check/level_play.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: level_check ASSETS FIRST [LAST]\n");
    return 2;
  }
  const std::filesystem::path assets = argv[1];
  const int first = std::atoi(argv[2]);
  const int last = argc > 3 ? std::atoi(argv[3]) : first;
  LevelCheck::LevelPlay play(assets);
  bool ok = true;
  for (int level = first; level <= last; ++level) {
    const std::string scene = "Level_" + std::to_string(level);
    std::string why;
    const auto routes = LevelCheck::ReadSolution(assets / "Solutions" / (scene + ".json"), &why);
    LevelCheck::Outcome solved = LevelCheck::Outcome::NoLevel;
    if (routes) solved = play.Play(scene, *routes);
    const std::string complaints = play.Complaints();
    const LevelCheck::Outcome naive = play.PlayNaive(scene);
    const bool good = solved == LevelCheck::Outcome::Won && (level < 3 || naive != LevelCheck::Outcome::Won);
    ok = ok && good;
    std::printf("%s solution=%s naive=%s%s\n", scene.c_str(), LevelCheck::OutcomeName(solved),
                LevelCheck::OutcomeName(naive), good ? "" : " FAIL");
    if (!routes) std::printf("  %s\n", why.c_str());
    if (!complaints.empty()) std::printf("  %s", complaints.c_str());
    std::fflush(stdout);
  }
  return ok ? 0 : 1;
}
