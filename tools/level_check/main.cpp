// level_check ASSETS FIRST [LAST]: plays levels FIRST..LAST of the asset folder headless, the stored
// solution (drawn quickly, then at other rhythms: slowly, with pauses) and the naive play (every
// ordinary car dragged straight onto its spot), and prints one line per level:
// "Level_N solution=won slow=won naive=crashed". Exit code 1 when a solution does not win or, from
// level 3 on, a naive play wins.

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
    const auto routes = Game::ReadSolution(assets / "Solutions" / (scene + ".json"), &why);
    LevelCheck::Outcome solved = LevelCheck::Outcome::NoLevel;
    LevelCheck::Outcome slow = LevelCheck::Outcome::NoLevel;
    std::string crashed;
    if (routes) {
      play.SetFramesPerPoint(1);
      solved = play.Play(scene, *routes);
      crashed = play.Crashed();
    }
    const std::string complaints = play.Complaints();
    if (routes) {
      play.SetFramesPerPoint(4);
      slow = play.Play(scene, *routes);
      if (crashed.empty()) crashed = play.Crashed();
      play.SetFramesPerPoint(1);
      // Other hands: the game's own autoplay (the level settles for 10 frames, two quiet frames
      // between routes), and an uneven one; a design that only wins at one rhythm is too tight.
      struct Hand {
        int framesPerPoint, afterLoad, betweenRoutes;
      };
      for (const Hand hand : {Hand{1, 10, 2}, Hand{2, 7, 3}, Hand{3, 1, 5}}) {
        play.SetFramesPerPoint(hand.framesPerPoint);
        play.SetPauses(hand.afterLoad, hand.betweenRoutes);
        const LevelCheck::Outcome other = play.Play(scene, *routes);
        if (crashed.empty()) crashed = play.Crashed();
        if (slow == LevelCheck::Outcome::Won) slow = other;
      }
      play.SetFramesPerPoint(1);
      play.SetPauses(0, 0);
    }
    const LevelCheck::Outcome naive = play.PlayNaive(scene);
    const bool good = solved == LevelCheck::Outcome::Won && slow == LevelCheck::Outcome::Won &&
                      (level < 3 || naive != LevelCheck::Outcome::Won);
    ok = ok && good;
    std::printf("%s solution=%s slow=%s naive=%s%s%s\n", scene.c_str(), LevelCheck::OutcomeName(solved),
                LevelCheck::OutcomeName(slow), LevelCheck::OutcomeName(naive), good ? "" : " FAIL",
                crashed.empty() ? "" : (" crashed: " + crashed).c_str());
    if (!routes) std::printf("  %s\n", why.c_str());
    if (!complaints.empty()) std::printf("  %s", complaints.c_str());
    std::fflush(stdout);
  }
  return ok ? 0 : 1;
}
