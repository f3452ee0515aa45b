// The seams of level play: plain hooks, each doing nothing (or its documented default) until
// installed; the game's own filled by RegisterGame without touching the app's.

#include "game/game.h"
#include "game/seams/seams.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace Seams = Game::Seams;

class SeamsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Seams::Reset();
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
  }
  void TearDown() override {
    headless_.reset();
    Seams::Reset();
  }

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::LogCapture& Log() { return headless_->Log(); }
  void Step() { headless_->Step(); }

  // Every call level play makes, once.
  static void CallEverySeam(Engine::SceneObject& model) {
    Seams::PlayEffect("Effect_Smoke", {1, 0, 2}, nullptr);
    Seams::ShakeCamera(0.2f, 0.2f);
    Seams::PlaySfx("Audio/Crash");
    Seams::Vibrate();
    Seams::GetTempCoin();
    Seams::GetTempKey();
    Seams::ResetTempCoin();
    Seams::ResetTempKey();
    Seams::ShowGamePassDialog();
    Seams::DespawnCarModel(model);
  }

private:
  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
};

TEST_F(SeamsTest, WithoutHooksLevelPlayReachesNothingAndTheOldModelIsDestroyed) {
  Engine::SceneObject& model = World().CreateObject("Model1R");
  const Engine::Ref<Engine::SceneObject> ref(model);
  CallEverySeam(model);
  EXPECT_EQ(Seams::RePlayNum(), std::nullopt);
  EXPECT_EQ(Seams::NowCarIndex(), 1);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
}

TEST_F(SeamsTest, AThrowingHookIsLoggedAndTheCallerCarriesOn) {
  const auto fail = [] { throw std::runtime_error("hook failed"); };
  Seams::Hooks hooks;
  hooks.playSfx = [fail](std::string_view) { fail(); };
  hooks.rePlayNum = [fail]() -> std::optional<int> {
    fail();
    return 3;
  };
  hooks.nowCarIndex = [fail]() -> int {
    fail();
    return 7;
  };
  hooks.despawnCarModel = [fail](Engine::SceneObject&) { fail(); };
  Seams::Install(std::move(hooks));
  Engine::SceneObject& model = World().CreateObject("Model1R");
  const Engine::Ref<Engine::SceneObject> ref(model);

  Seams::PlaySfx("Audio/Crash");
  EXPECT_EQ(Seams::RePlayNum(), std::nullopt);
  EXPECT_EQ(Seams::NowCarIndex(), 1);
  Seams::DespawnCarModel(model);
  Step();
  EXPECT_TRUE(ref); // the installed hook had it; it failed, so the model stays
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 4u);
}

TEST_F(SeamsTest, RegisterGameFillsTheGamesHooksAndKeepsTheAppsOwn) {
  std::vector<std::string> sounds;
  int wins = 0;
  Seams::Current().playSfx = [&](std::string_view clip) { sounds.emplace_back(clip); };
  Seams::Current().showGamePassDialog = [&] { ++wins; };
  Game::RegisterGame();
  Game::RegisterGame(); // again: nothing changes

  const Seams::Hooks& hooks = Seams::Current();
  for (bool filled : {bool(hooks.playEffect), bool(hooks.shakeCamera), bool(hooks.getTempCoin),
                      bool(hooks.getTempKey), bool(hooks.resetTempCoin), bool(hooks.resetTempKey),
                      bool(hooks.rePlayNum), bool(hooks.despawnCarModel), bool(hooks.nowCarIndex)})
    EXPECT_TRUE(filled);
  EXPECT_FALSE(hooks.vibrate);
  EXPECT_EQ(hooks.nowCarIndex(), 1); // no client: the first model
  Seams::PlaySfx("Audio/getPoint");
  Seams::ShowGamePassDialog();
  EXPECT_EQ(sounds, (std::vector<std::string>{"Audio/getPoint"}));
  EXPECT_EQ(wins, 1);
}

// Without a client, an effect manager or a camera shaker in the scene, the game's hooks find
// nothing to reach: nothing happens, and an old model is destroyed.
TEST_F(SeamsTest, TheGamesHooksWithNothingToReach) {
  Seams::Install(Game::GameHooks());
  Engine::SceneObject& model = World().CreateObject("Model1R");
  const Engine::Ref<Engine::SceneObject> ref(model);
  CallEverySeam(model);
  EXPECT_EQ(Seams::RePlayNum(), std::nullopt);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
  EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
}

} // namespace
