// The level-complete dialog over the HUD of a real level: what a win credits and saves, the meter
// text, the level that loads next (with its fallback when a level cannot be loaded), which board
// follows, the gift board's place in the stack, and the interstitial.
#include "tests/screens/hud/hud_fixture.h"

#include "game/car/car_base.h"
#include "game/level/game_manager.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"
#include "screens/dialog/game_pass_dialog.h"
#include "screens/hud/game_board.h"
#include "ui/framework/ui_stack.h"

namespace {

using namespace ScreensTest;
using VelPlugin::Security::EncryptedPrefs;

// What a won attempt starts from.
struct Win {
  int level = 1;
  int coins = 50;
  int keys = 0;
  // Picked up in the won attempt and not yet part of `coins`: the win adds the two, as in 50 + 14
  // = 64.
  int attemptCoins = 0;
  int attemptKeys = 0;
  float meter = 0.0f;
  int playerTimes = 0;
};

class GamePassDialogTest : public HudFixture {
protected:
  // Started client, the HUD over the loaded level scene of win.level, the progress as given.
  void Prepare(const Win& win) {
    if (!GameClient::Client::Ins()) StartedClient();
    Store().SetLevel(win.level);
    Store().SetCoin(win.coins);
    Store().SetKey(win.keys);
    Store().playerTimes = win.playerTimes;
    // With a zero here the meter is left as it is, so nothing is written to a catalogue that may
    // not keep it.
    if (win.meter != 0.0f) Rewards().SetRewardGetNum(win.meter);
    ASSERT_TRUE(headless_->LoadScene("Level_" + std::to_string(win.level)));
    GameBoard::Show();
    Step();
    // Set last, so that nothing the level or the HUD does while starting can change what the win
    // will credit.
    Store().coinGetLastGame = win.attemptCoins;
    Store().keyGetLastGame = win.attemptKeys;
  }

  // The rewards catalogue keeps the meter (its placeholder does not).
  bool MeterIsKept() {
    if (!GameClient::Client::Ins()) StartedClient();
    // Probes by writing and reading back; 0.5 has an exact binary form, so == is a fair test. The
    // meter is left at 0, which Prepare relies on when a case asks for no meter.
    Rewards().SetRewardGetNum(0.5f);
    const bool kept = Rewards().rewardGetNum() == 0.5f;
    Rewards().SetRewardGetNum(0.0f);
    return kept;
  }

  GamePassDialog* Dialog() { return World().FindObjectOfType<GamePassDialog>(); }

  // Shows the dialog (as the level manager does on a win) and plays until it has closed.
  void WinAndWait() {
    Game::Seams::ShowGamePassDialog();
    ASSERT_NE(Dialog(), nullptr);
    // The dialog closes by itself; 360 steps is the limit after which the wait fails. The extra
    // step lets whatever the closing set off take effect.
    ASSERT_TRUE(headless_->StepUntil([this] { return Dialog() == nullptr; }, 60 * 6));
    Step();
  }

  std::string HudLabel() {
    GameBoard* board = World().FindObjectOfType<GameBoard>();
    return board && board->txtLevel ? board->txtLevel->GetText() : std::string("<no HUD>");
  }

  // The name of the first screen of each page, bottom page first.
  std::vector<std::string> Pages() {
    std::vector<std::string> out;
    for (const auto& page : menu->Pages) {
      const auto& item = page->Groups.front()->Items.front();
      out.push_back(item.Instance
                        ? item.Instance->GetComponent<GameBoard>() ? "GameBoard" : item.Instance->Name()
                        : "<none>");
    }
    return out;
  }
};

TEST_F(GamePassDialogTest, TheMeterTextUsesTheGeneralFormatOfTheCulture) {
  struct Case {
    float percent;
    const char* text;
  };
  // Float noise must not show, so 18.000002 gives 18%, yet a real fraction such as 12.5 keeps its
  // digit: the format has no fixed number of decimals.
  const Case cases[] = {{18.000002f, "18%"}, {96.0f, "96%"}, {100.0f, "100%"},
                        {6.0000005f, "6%"},  {0.0f, "0%"},   {12.5f, "12.5%"}};
  for (const Case& c : cases) EXPECT_EQ(GamePassDialog::MeterText(c.percent), c.text) << c.percent;
}

TEST_F(GamePassDialogTest, AWinCreditsTheAttemptOnceCapsTheKeysAndAdvancesTheLevel) {
  Prepare({.level = 1, .coins = 50, .keys = 2, .attemptCoins = 14, .attemptKeys = 2});
  Game::Seams::ShowGamePassDialog();
  Step();
  // One step after opening, with the dialog still up, the win is already credited: 50 + 14 coins
  // make 64, and 2 + 2 keys are capped at 3. The attempt's counters are emptied, while tempCoin
  // keeps the 14.
  EXPECT_EQ(Store().Level(), 2);
  EXPECT_EQ(Store().Coin(), 64);
  EXPECT_EQ(Store().Key(), 3);
  EXPECT_EQ(Store().coinGetLastGame, 0);
  EXPECT_EQ(Store().keyGetLastGame, 0);
  EXPECT_EQ(Dialog()->tempCoin, 14);
  EXPECT_EQ(seams_->Count("playEffect"), 1) << "the first effect plays at once, the second 0.5 s later";

  ASSERT_TRUE(headless_->StepUntil([this] { return Dialog() == nullptr; }, 60 * 6));
  Step();
  EXPECT_EQ(Store().Coin(), 64);
  EXPECT_EQ(Store().Key(), 3);
  EXPECT_EQ(seams_->Count("playEffect"), 2);
  EXPECT_TRUE(World().Scenes().GetSceneByName("Level_2").IsValid());
  EXPECT_EQ(HudLabel(), "Level:2");
  EXPECT_EQ(boards.Count("showRewardBoard"), 1) << "three keys held open the lottery";
}

TEST_F(GamePassDialogTest, TheWinIsSavedBeforeTheNextLevelLoads) {
  Prepare({.level = 1, .coins = 50, .attemptCoins = 8});
  int savedLevel = 0, savedCoins = 0;
  // This builder runs when the next level loads, so it reads what is saved at that moment: 50 + 8
  // = 58 coins and level 2 must be there by then.
  headless_->RegisterScene("Level_2", [&](Engine::SceneBuilder&) {
    savedLevel = EncryptedPrefs::GetInt("Level", 0);
    savedCoins = EncryptedPrefs::GetInt("Coin", 0);
  });
  WinAndWait();
  EXPECT_EQ(savedLevel, 2);
  EXPECT_EQ(savedCoins, 58);
  // And they are in the store a next run opens.
  Storage().ReopenPrefs();
  EXPECT_EQ(EncryptedPrefs::GetInt("Level", 0), 2);
  EXPECT_EQ(EncryptedPrefs::GetInt("Coin", 0), 58);
}

TEST_F(GamePassDialogTest, WinningTheLastLevelLoadsTheFirstAndCountsAPass) {
  Prepare({.level = 200});
  WinAndWait();
  EXPECT_EQ(Store().Level(), 1);
  EXPECT_EQ(Store().RePlayNum(), 1);
  EXPECT_TRUE(World().Scenes().GetSceneByName("Level_1").IsValid());
  EXPECT_FALSE(World().Scenes().GetSceneByName("Level_200").IsValid());
  // The label counts on through passes: one full pass of 200 levels plus level 1 gives 201.
  EXPECT_EQ(HudLabel(), "Level:201");
}

TEST_F(GamePassDialogTest, TheMeterCoinsAndKeysPickTheBoardThatFollows) {
  struct Case {
    const char* name;
    float meter;
    int attemptCoins, keys;
    const char* board; // "" for none
    float meterAfter;
  };
  // The rows fix the precedence. More than 20 coins bring the multiplier, even over a full meter;
  // next comes the new spot for a full meter, even with 3 keys held; then the lottery for 3 keys.
  // A win adds 0.06, so 0.96 reaches 1.02, counts as full and ends at 0.
  const Case cases[] = {
      {"20 coins, 3 keys: lottery", 0.0f, 20, 3, "showRewardBoard", 0.06f},
      {"21 coins: multiplier", 0.0f, 21, 3, "showDoubleCoinBoard", 0.06f},
      {"5 coins, 2 keys: none", 0.0f, 5, 2, "", 0.06f},
      {"full meter: new spot", 0.96f, 5, 3, "showNewParkBoard", 0.0f},
      {"full meter, 30 coins: multiplier", 0.96f, 30, 0, "showDoubleCoinBoard", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the fixture by hand so that a case does not start from the progress of the one
    // before. The first TearDown undoes the SetUp that the test framework made, and the
    // framework's own TearDown ends the last case.
    TearDown();
    SetUp();
    const bool kept = MeterIsKept();
    if (c.meter != 0.0f && !kept) continue; // needs the rewards catalogue
    Prepare({.keys = c.keys, .attemptCoins = c.attemptCoins, .meter = c.meter});
    WinAndWait();
    const std::vector<std::string> calls = boards.Order();
    if (*c.board) {
      ASSERT_EQ(calls, std::vector<std::string>{c.board});
    } else {
      EXPECT_TRUE(calls.empty());
    }
    if (std::string(c.board) == "showDoubleCoinBoard") {
      EXPECT_EQ(boards.FirstArgs<int>("showDoubleCoinBoard").at(0), c.attemptCoins);
    }
    if (kept) {
      EXPECT_NEAR(Rewards().rewardGetNum(), c.meterAfter, 1e-5f);
    }
  }
}

TEST_F(GamePassDialogTest, ANearlyFullMeterShowsItsOldPercentThenAHundred) {
  if (!MeterIsKept()) GTEST_SKIP() << "the Rewards slot holds no catalogue that keeps the meter";
  Prepare({.meter = 0.96f});
  Game::Seams::ShowGamePassDialog();
  GamePassDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->txtNum->GetText(), "96%");
  EXPECT_FLOAT_EQ(dialog->imgCarIconback->FillAmount(), 0.96f);
  headless_->StepSeconds(3.0f);
  EXPECT_EQ(dialog->txtNum->GetText(), "100%");
  EXPECT_FLOAT_EQ(dialog->imgCarIconback->FillAmount(), 1.0f) << "a fill stops at full";
  // The stored meter is not capped like the text and the fill: it stands at 0.96 + 0.06 = 1.02
  // while the dialog is open, and the board table above expects 0 once the dialog has closed.
  EXPECT_GT(Rewards().rewardGetNum(), 1.0f);
}

TEST_F(GamePassDialogTest, TheInterstitialShowsExactlyWhenTheWonLevelsReachTheConfiguredCount) {
  for (int before = 0; before <= 4; ++before) {
    SCOPED_TRACE(testing::Message() << before << " levels won before");
    TearDown();
    SetUp();
    Prepare({.playerTimes = before});
    GameClient::Client::Ins()->Config->InterShow = 3;
    GameClient::Client::Ins()->Config->BigRewardShow = 5;
    Host().ClearCalls();
    WinAndWait();
    // The win itself counts, so of the five runs just the one with 2 wins before shows the ad.
    // With 3 or 4 before, the count is past 3 and no ad comes: the rule is equality, not "at
    // least".
    EXPECT_EQ(Host().LastCall("showInterAds").has_value(), before + 1 == 3);
    EXPECT_TRUE(Host().LastCall("showBannerAds").has_value());
    EXPECT_TRUE(Host().LastCall("hideBannerAds").has_value());
  }
}

TEST_F(GamePassDialogTest, TheGiftBoardLiesBetweenTheHudAndTheMultiplier) {
  Prepare({.attemptCoins = 30, .playerTimes = 5});
  GameClient::Client::Ins()->Config->BigRewardShow = 5;
  // Stand-in boards: each covers the screen as the real one does.
  auto& hooks = Screens::Boards::Current();
  hooks.showBigRewardBoard = [this] { menu->Cover({"UI/AlphaBg"}); };
  hooks.showDoubleCoinBoard = [this](int) { menu->Cover({"UI/AlphaBGBlock"}); };
  // Called after the two hooks are set: the checks below need both the recorded order and the
  // pages that the hooks put up.
  RecordBoards();
  WinAndWait();
  EXPECT_EQ(boards.Order(), (std::vector<std::string>{"showBigRewardBoard", "showDoubleCoinBoard"}));
  EXPECT_EQ(Pages(), (std::vector<std::string>{"GameBoard", "AlphaBg", "AlphaBGBlock"}));
  EXPECT_EQ(Store().playerTimes, 0);
  menu->Back(true);
  Step();
  EXPECT_EQ(Pages(), (std::vector<std::string>{"GameBoard", "AlphaBg"}));
  menu->Back(true);
  Step();
  GameBoard* board = World().FindObjectOfType<GameBoard>();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->GetObject().ActiveInHierarchy());
}

TEST_F(GamePassDialogTest, ALevelThatCannotBeLoadedFallsBackToTheFirst) {
  Prepare({.level = 41});
  // The source claims the name but its builder returns false, so the level is found and then fails
  // to load. The win moves 41 to 42, the scene falls back to Level_1, and the store still holds
  // 42.
  World().Scenes().RegisterSource({[](std::string_view name) { return name == "Level_42"; },
                                   [](std::string_view, Engine::SceneBuilder&) { return false; }, nullptr});
  WinAndWait();
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "Level_42"));
  EXPECT_TRUE(World().Scenes().GetSceneByName("Level_1").IsValid());
  EXPECT_NE(Game::GameManager::Ins(), nullptr);
  EXPECT_EQ(Store().Level(), 42) << "the saved progress stays";
}

TEST_F(GamePassDialogTest, WhenTheFirstLevelFailsTooTheHudStays) {
  Prepare({.level = 41});
  World().Scenes().RegisterSource(
      {[](std::string_view name) { return name == "Level_42" || name == "Level_1"; },
       [](std::string_view, Engine::SceneBuilder&) { return false; }, nullptr});
  WinAndWait();
  EXPECT_TRUE(
      Log().Contains(Engine::LogLevel::Error, "\"Level_1\" could not be loaded: no level can be played"));
  GameBoard* board = World().FindObjectOfType<GameBoard>();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->GetObject().ActiveInHierarchy());
  // With no level to go to, the dialog still closes and leaves the HUD as the single page.
  EXPECT_EQ(Pages(), (std::vector<std::string>{"GameBoard"}));
}

TEST_F(GamePassDialogTest, TheDimmerUnderTheDialogTakesTheTouchesMeantForTheHud) {
  Prepare({});
  GameBoard* board = World().FindObjectOfType<GameBoard>();
  Game::Seams::ShowGamePassDialog();
  Step();
  Tap(*board->btnPersonality);
  Tap(*board->btnSetting);
  EXPECT_EQ(boards.Count("showPersonalBoard"), 0);
  EXPECT_FALSE(board->isOthersOpen);
}

TEST_F(GamePassDialogTest, WakingStopsTheForkliftsOnly) {
  Prepare({.level = 100});
  Game::GameManager* manager = Game::GameManager::Ins();
  ASSERT_NE(manager, nullptr);
  Game::Car::CarBase* forklift = nullptr;
  Game::Car::CarBase* car = nullptr;
  for (const auto& ref : manager->carBases) {
    if (!ref) continue;
    (ref->carType == Game::Car::CarType::Forklift ? forklift : car) = ref.Get();
  }
  ASSERT_NE(forklift, nullptr);
  ASSERT_NE(car, nullptr);
  // Both under way, as during the winning attempt.
  Engine::Tween::MoveX(forklift->GetTransform(), 40.0f, 10.0f);
  Engine::Tween::MoveX(car->GetTransform(), 40.0f, 10.0f);
  Game::Seams::ShowGamePassDialog();
  // Checked without a step in between, so the forklift's tween must be gone as soon as the dialog
  // is shown. At 10 s long, neither tween could have ended on its own.
  EXPECT_EQ(Engine::Tween::CountOf(forklift->GetObject()), 0);
  EXPECT_EQ(Engine::Tween::CountOf(car->GetObject()), 1);
}

} // namespace
