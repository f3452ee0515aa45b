// The recorder of hook calls, and the game's seams recorded through it: calls kept in order with
// their arguments, passed on to the hook behind, and the uninstalled behaviour kept where nothing
// is behind.
#include "game/seams/seams.h"
#include "platform/core/math.h"
#include "tests/support/headless_seams.h"
#include "tests/support/headless_world.h"
#include "tests/support/hook_recorder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Engine::Testing {
namespace {

// Checks the recorder on bare std::function hooks, then the game's seams recorded through it.
// Record takes a hook by reference and puts a recording wrapper in its place; later calls are
// noted by name and passed to whatever was there before. Counts and arguments are then asked for
// by hook name, with the argument types given to match the hook's signature.
TEST(HookRecorderTest, KeepsEachCallInOrderWithItsArgumentsAndPassesItOn) {
  std::function<void(std::string_view, Vector3, SceneObject&)> place;
  std::function<int(int)> twice = [](int x) { return 2 * x; };
  std::function<std::optional<int>()> count;
  HookRecorder calls;
  calls.Record("place", place);
  calls.Record("twice", twice);
  calls.Record("count", count);

  World world;
  SceneObject& object = world.CreateObject("Thing");
  {
    std::string name = "Fx/Smoke";
    // The hook was empty when recorded, and calling an empty std::function throws; that this call
    // returns shows the wrapper is now in place.
    place(name, {1, 2, 3}, object);
    name = "overwritten"; // the record keeps its own copy of the text
  }
  EXPECT_EQ(twice(21), 42) << "passed on to the hook that was there";
  EXPECT_EQ(count(), std::nullopt) << "nothing behind: the empty answer";

  EXPECT_EQ(calls.Order(), (std::vector<std::string>{"place", "twice", "count"}));
  // Asked for with the hook's own parameter types, but what comes back can be kept: text as an
  // owned string, an object reference as a pointer.
  const auto placed = calls.Args<std::string_view, Vector3, SceneObject&>("place");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(std::get<0>(placed[0]), "Fx/Smoke");
  EXPECT_EQ(std::get<1>(placed[0]), Vector3(1, 2, 3));
  EXPECT_EQ(std::get<2>(placed[0]), &object) << "objects are kept by address";
  EXPECT_EQ(calls.FirstArgs<int>("twice"), (std::vector<int>{21}));

  calls.Clear("twice");
  // A cleared hook is still a known one, so its count is 0 and not a failure.
  EXPECT_EQ(calls.Count("twice"), 0);
  EXPECT_EQ(calls.Count("place"), 1);
  calls.Clear();
  EXPECT_TRUE(calls.Order().empty());
}

TEST(HookRecorderTest, AskingForAHookNeverRecordedOrWithOtherTypesFails) {
  std::function<void(int)> hook;
  HookRecorder calls;
  calls.Record("hook", hook);
  hook(1);
  // The misspelling is deliberate: an unknown name must fail the test, since a plain 0 would let a
  // typo pass for "never called". The macro catches that failure and checks its text.
  EXPECT_NONFATAL_FAILURE(calls.Count("hokk"), "no hook \"hokk\"");
  // The hook takes an int, so asking for float arguments is refused, not converted.
  EXPECT_NONFATAL_FAILURE(calls.Args<float>("hook"), "not of the types");
}

TEST(HeadlessSeamsTest, RecordsLevelPlaysCallsAndKeepsTheUninstalledBehaviour) {
  {
    HeadlessWorld h;
    auto& seams = h.Use<HeadlessSeams>();
    Game::Seams::PlaySfx("Audio/Crash");
    Game::Seams::ShowGamePassDialog();
    EXPECT_EQ(Game::Seams::NowCarIndex(), 1);
    EXPECT_EQ(Game::Seams::RePlayNum(), std::nullopt);
    SceneObject& model = h->CreateObject("Model");
    Game::Seams::DespawnCarModel(model);
    // Destruction is only marked at this point, so the reference can still be queried.
    EXPECT_TRUE(model.IsBeingDestroyed()) << "no pool behind: the model is destroyed";

    EXPECT_EQ(seams.FirstArgs<std::string_view>("playSfx"), (std::vector<std::string>{"Audio/Crash"}));
    EXPECT_EQ(seams.Count("showGamePassDialog"), 1);
    EXPECT_EQ(seams.Count("nowCarIndex"), 1);
    EXPECT_EQ(seams.Count("despawnCarModel"), 1);
    EXPECT_EQ(seams.Count("vibrate"), 0);
  }
  EXPECT_FALSE(Game::Seams::Current().playSfx) << "the seams are reset when the headless world goes";

  HeadlessWorld h;
  Game::Seams::Hooks behind;
  behind.nowCarIndex = [] { return 7; };
  // Hooks handed in here sit behind the recorder, so the answer is 7 where an uninstalled hook
  // gives 1.
  h.Use<HeadlessSeams>(std::move(behind));
  EXPECT_EQ(Game::Seams::NowCarIndex(), 7);
}

} // namespace
} // namespace Engine::Testing
