// The HUD through the real template and the root stack, with taps injected as a finger would: the
// level label and coin count, the key icons, the sound switch, the drawer, the flags that show or
// grey the drawer's buttons, the buttons' calls, and that nothing reaches a closed HUD.
#include "tests/screens/hud/hud_fixture.h"

#include "game/level/game_manager.h"
#include "library/localization/localization.h"
#include "library/localization/localized_dict.h"
#include "platform/scene/transform.h"
#include "platform/ui/graphic.h"
#include "screens/hud/game_board.h"

namespace {

using namespace ScreensTest;
using VelPlugin::Security::EncryptedPrefs;

class GameBoardTest : public HudFixture {
protected:
  // Starts the client (the native "init" answered) and shows the HUD over an empty stack.
  GameBoard& ShowBoard() {
    if (!GameClient::Client::Ins()) StartedClient();
    GameBoard::Show();
    Step();
    GameBoard* board = World().FindObjectOfType<GameBoard>();
    EXPECT_NE(board, nullptr);
    return *board;
  }

  // An unbound part gives a marker text, so a lost binding fails the comparison readably instead
  // of crashing the test.
  static std::string TextOf(const Engine::Ref<Engine::UI::Text>& text) {
    return text ? text->GetText() : std::string("<unbound>");
  }
  // Reads the object's own flag, not that of its parents, so a part counts as shown even if
  // something above it is inactive; null counts as not shown.
  static bool Shown(const Engine::Component* part) { return part && part->GetObject().ActiveSelf(); }
  // Local y of the drawer's frame: -500 when closed, -50 when open.
  static float DrawerY(const GameBoard& board) { return board.imgFrame1->GetTransform().LocalPosition().y; }

  void OpenDrawer(GameBoard& board) {
    Tap(*board.btnSetting);
    // The slide takes half a second; 0.6 s leaves a margin, so the drawer rests before a button in
    // it is tapped.
    headless_->StepSeconds(0.6f);
    ASSERT_FLOAT_EQ(DrawerY(board), -50.0f);
  }
};

TEST_F(GameBoardTest, EverySeventeenPartIsBoundAndTheDrawerStartsClosed) {
  GameBoard& board = ShowBoard();
  const Engine::Component* parts[] = {
      board.imgKey1.Get(),     board.imgKey2.Get(),     board.imgKey3.Get(),        board.txtLevel.Get(),
      board.imgCoinbg.Get(),   board.imgCoinIcon.Get(), board.txtCoinCount.Get(),   board.imgFrame2.Get(),
      board.imgFrame1.Get(),   board.btnSetting1.Get(), board.imgHaveSound.Get(),   board.imgNoSound.Get(),
      board.btnSetting2.Get(), board.btnSetting.Get(),  board.btnPersonality.Get(), board.btnTips.Get(),
      board.btnUndo.Get()};
  for (std::size_t i = 0; i < std::size(parts); ++i) EXPECT_NE(parts[i], nullptr) << "part " << i;
  EXPECT_NE(board.moreButton.Get(), nullptr);
  EXPECT_FLOAT_EQ(DrawerY(board), -500.0f);
  EXPECT_FALSE(board.isOthersOpen);
  // The two texts read "invalid index" and "invalid type"; neither may be logged while the
  // template's parts are bound.
  EXPECT_FALSE(Log().Contains("索引无效"));
  EXPECT_FALSE(Log().Contains("类型无效"));
}

TEST_F(GameBoardTest, TheBottomButtonsAreLabelledInTheCurrentLanguage) {
  using VelPlugin::Localization::LanguageEnum;
  using VelPlugin::Localization::Localization;
  struct Case {
    LanguageEnum language;
    std::string undo, tips, shop, settings;
  };
  const Case cases[] = {
      {LanguageEnum::zh, "撤销", "提示", "个性化", "设置"},
      {LanguageEnum::zht, "復原", "提示", "個人化", "設定"},
      {LanguageEnum::en, "Undo", "Hint", "Style", "Settings"},
  };
  StartedClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undo);
    Localization::SetLanguage(c.language);
    // The dictionary is a singleton and keeps its texts across a language switch, so it is emptied
    // and loaded again before the HUD that shows them is opened.
    LocalizedDict::Ins().UnLoad();
    LocalizedDict::Ins().Load("UIPrefabText");
    GameBoard& board = ShowBoard();
    auto label = [](const Engine::Ref<Engine::UI::Button>& button) {
      const auto* text = button->GetObject().GetComponentInChildren<Engine::UI::Text>();
      return text ? text->GetText() : std::string();
    };
    EXPECT_EQ(label(board.btnUndo), c.undo);
    EXPECT_EQ(label(board.btnTips), c.tips);
    EXPECT_EQ(label(board.btnPersonality), c.shop);
    EXPECT_EQ(label(board.btnSetting), c.settings);
    // Closes this HUD, so that the next ShowBoard opens a new one and its search finds that one.
    menu->Back(true);
    Step();
  }
  LocalizedDict::Ins().UnLoad();
}

TEST_F(GameBoardTest, TheLabelCountsOnPastTheLastLevelAndTheCoinsIncludeTheAttempt) {
  struct Case {
    int level, rePlayNum, coins, attemptCoins;
    std::string label, coinText;
  };
  // The label is the level plus 200 for each finished pass: 7 + 2 * 200 = 407. The coin text adds
  // what the running attempt has picked up: 120 + 6 = 126.
  const Case cases[] = {
      {200, 0, 50, 0, "Level:200", "50"},
      {1, 1, 50, 0, "Level:201", "50"},
      {7, 2, 120, 6, "Level:407", "126"},
  };
  StartedClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Store().SetLevel(c.level);
    Store().SetRePlayNum(c.rePlayNum);
    Store().SetCoin(c.coins);
    Store().coinGetLastGame = c.attemptCoins;
    GameBoard& board = ShowBoard();
    EXPECT_EQ(TextOf(board.txtLevel), c.label);
    EXPECT_EQ(TextOf(board.txtCoinCount), c.coinText);
    menu->Back(true);
    Step();
  }
}

TEST_F(GameBoardTest, KeyIconsFollowTheKeysHeldPlusTheAttemptsOnEveryRefresh) {
  struct Case {
    int held, attempt;
    bool key1, key2, key3;
  };
  // The icons follow held plus picked up: 1 + 1 lights two. A sum of 4 (3 + 1) or of -1 (0 - 1)
  // lights all three, just as 3 does.
  const Case cases[] = {
      {0, 0, false, false, false}, {1, 0, true, false, false}, {1, 1, true, true, false},
      {2, 1, true, true, true},    {3, 1, true, true, true},   {0, -1, true, true, true},
  };
  GameBoard& board = ShowBoard();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " held, " << c.attempt << " picked up");
    // Set before SetKey, because the refresh that SetKey raises reads both numbers; a later change
    // would not show until the next refresh.
    Store().keyGetLastGame = c.attempt;
    Store().SetKey(c.held); // raises the refresh event
    EXPECT_EQ(Shown(board.imgKey1.Get()), c.key1);
    EXPECT_EQ(Shown(board.imgKey2.Get()), c.key2);
    EXPECT_EQ(Shown(board.imgKey3.Get()), c.key3);
  }
}

TEST_F(GameBoardTest, TheSoundSwitchSetsBothVolumesToExactlyZeroOrOneAndSavesTheChoice) {
  GameBoard& board = ShowBoard();
  AudioManager& audio = *AudioManager::Ins();
  // Values other than 0 and 1, so that the second tap is seen to set 1 rather than to bring back
  // the earlier volumes.
  audio.MusicPlayer->SetVol(0.37f);
  audio.SfxPlayer->SetVol(0.81f);
  EXPECT_TRUE(Shown(board.imgHaveSound.Get()));
  EXPECT_FALSE(Shown(board.imgNoSound.Get()));
  OpenDrawer(board);

  Tap(*board.btnSetting1);
  EXPECT_EQ(audio.MusicPlayer->Vol(), 0.0f);
  EXPECT_EQ(audio.SfxPlayer->Vol(), 0.0f);
  // The default is the opposite of the expected value, here and after the second tap, so a flag
  // that was never saved fails the check.
  EXPECT_TRUE(EncryptedPrefs::GetBool("isNoSound", false));
  EXPECT_FALSE(Shown(board.imgHaveSound.Get()));
  EXPECT_TRUE(Shown(board.imgNoSound.Get()));

  Tap(*board.btnSetting1);
  EXPECT_EQ(audio.MusicPlayer->Vol(), 1.0f);
  EXPECT_EQ(audio.SfxPlayer->Vol(), 1.0f);
  EXPECT_FALSE(EncryptedPrefs::GetBool("isNoSound", true));
  EXPECT_TRUE(Shown(board.imgHaveSound.Get()));
  EXPECT_FALSE(Shown(board.imgNoSound.Get()));
}

TEST_F(GameBoardTest, ASavedSoundOffShowsTheOffIconWhenTheHudWakes) {
  StartedClient();
  EncryptedPrefs::SetBool("isNoSound", true);
  GameBoard& board = ShowBoard();
  EXPECT_FALSE(Shown(board.imgHaveSound.Get()));
  EXPECT_TRUE(Shown(board.imgNoSound.Get()));
}

TEST_F(GameBoardTest, TheDrawerSlidesOpenAndClosedInHalfASecond) {
  GameBoard& board = ShowBoard();
  Tap(*board.btnSetting);
  // The flag changes at the tap, not at the end of the slide. After 0.2 s the frame must lie
  // strictly between both ends; 0.4 s more makes 0.6 s, past the half second.
  EXPECT_TRUE(board.isOthersOpen);
  headless_->StepSeconds(0.2f);
  EXPECT_GT(DrawerY(board), -500.0f);
  EXPECT_LT(DrawerY(board), -50.0f);
  headless_->StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(DrawerY(board), -50.0f);

  Tap(*board.btnSetting);
  EXPECT_FALSE(board.isOthersOpen);
  headless_->StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(DrawerY(board), -500.0f);
}

TEST_F(GameBoardTest, TheConfigurationAndTheSavedFlagShowHideOrGreyTheDrawersButtons) {
  struct Case {
    bool supportFeedback, showFacebook, supportMoreGame;
    bool aboutShown, aboutEnabled, moreShown;
  };
  // Shown and enabled are independent: SupportFeedback decides whether btnSetting2 is there, and
  // the saved flag whether it can be pressed. The second row is therefore hidden but enabled, the
  // third shown but grey. moreButton follows SupportMoreGame.
  const Case cases[] = {
      {true, true, false, true, true, false},
      {false, true, false, false, true, false},
      {true, false, false, true, false, false},
      {true, true, true, true, true, true},
  };
  StartedClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "feedback " << c.supportFeedback << ", showFacebook " << c.showFacebook
                                    << ", more games " << c.supportMoreGame);
    GameClient::Client::Ins()->Config->SupportFeedback = c.supportFeedback;
    GameClient::Client::Ins()->Config->SupportMoreGame = c.supportMoreGame;
    GameBoard::SetShowFacebook(c.showFacebook);
    GameBoard& board = ShowBoard();
    EXPECT_EQ(Shown(board.btnSetting2.Get()), c.aboutShown);
    EXPECT_EQ(board.btnSetting2->Interactable(), c.aboutEnabled);
    EXPECT_EQ(Shown(board.moreButton.Get()), c.moreShown);
    menu->Back(true);
    Step();
  }
}

TEST_F(GameBoardTest, TheDrawersButtonsOpenTheAboutPageAndMoreGames) {
  StartedClient();
  GameClient::Client::Ins()->Config->SupportMoreGame = true;
  GameClient::Client::Ins()->Config->TarvoAppID = "tarvo-app";
  GameBoard& board = ShowBoard();
  OpenDrawer(board);

  Tap(*board.btnSetting2);
  ASSERT_EQ(boards.Count("showTRPass"), 1);
  auto [appId, cb, page] =
      boards.Args<const std::string&, std::function<void()>, const std::string&>("showTRPass").at(0);
  EXPECT_EQ(appId, "tarvo-app");
  EXPECT_EQ(page, "About");

  Host().ClearCalls();
  Tap(*board.moreButton);
  EXPECT_TRUE(Host().LastCall("moreGame").has_value());
}

TEST_F(GameBoardTest, TheShopButtonOpensTheShopAndTheKeysOpenTheLotteryWhenThreeAreHeld) {
  GameBoard& board = ShowBoard();
  Tap(*board.btnPersonality);
  EXPECT_EQ(boards.Count("showPersonalBoard"), 1);

  Engine::SceneObject* keys = World().Find("Btn_Keys");
  ASSERT_NE(keys, nullptr);
  // Two keys are one short, so the tap must open nothing. With three the same tap opens the
  // lottery.
  Store().SetKey(2);
  Tap(*keys->GetComponent<Engine::UI::Button>());
  EXPECT_EQ(boards.Count("showRewardBoard"), 0);
  Store().SetKey(3);
  Tap(*keys->GetComponent<Engine::UI::Button>());
  EXPECT_EQ(boards.Count("showRewardBoard"), 1);
}

TEST_F(GameBoardTest, UndoAndHintDoNothingWhileNoLevelIsLoaded) {
  GameBoard& board = ShowBoard();
  ASSERT_EQ(Game::GameManager::Ins(), nullptr);
  // A video is reported as ready, so the absence of calls below comes from the missing level and
  // not from a missing ad.
  Host().SetResult("isVideoAdsReady", GameClient::NativeValue(true));
  Host().ClearCalls();
  Tap(*board.btnUndo);
  Tap(*board.btnTips);
  EXPECT_FALSE(Host().LastCall("isVideoAdsReady").has_value());
  EXPECT_FALSE(Host().LastCall("showVideoAds").has_value());
  EXPECT_FALSE(LoggedException());
}

TEST_F(GameBoardTest, TheHintPlaysAVideoAndShowsTheRouteOnlyWhenWatchedWithALevelLoaded) {
  GameBoard& board = ShowBoard();
  ASSERT_TRUE(headless_->LoadScene("Level_1"));
  Step();
  Game::GameManager* manager = Game::GameManager::Ins();
  ASSERT_NE(manager, nullptr);
  Host().SetResult("isVideoAdsReady", GameClient::NativeValue(true));

  // With the hint already on, the tap must end before an ad is asked for; switching the flag off
  // by hand opens the way to the second half.
  manager->isShowTips = true;
  Host().ClearCalls();
  Tap(*board.btnTips);
  EXPECT_FALSE(Host().LastCall("showVideoAds").has_value())
      << "a hint that shows already is not bought again";

  manager->isShowTips = false;
  Tap(*board.btnTips);
  auto video = Host().LastCall("showVideoAds");
  ASSERT_TRUE(video.has_value());
  // Status true tells the HUD that the video was watched. The route appears through this callback,
  // so the flag is read after the two steps that follow.
  Host().Answer(video->CallbackId(2), R"({"Status": true})");
  Step(2);
  EXPECT_TRUE(manager->isShowTips);
}

TEST_F(GameBoardTest, AVideoThatEndsAfterTheLevelWasReplacedDoesNothing) {
  GameBoard& board = ShowBoard();
  ASSERT_TRUE(headless_->LoadScene("Level_1"));
  Step();
  Host().SetResult("isVideoAdsReady", GameClient::NativeValue(true));
  Tap(*board.btnTips);
  auto video = Host().LastCall("showVideoAds");
  ASSERT_TRUE(video.has_value());
  // Swaps the level for an empty scene while the video is running, so its callback arrives with no
  // GameManager to act on and must end quietly.
  headless_->RegisterScene("Empty", [](Engine::SceneBuilder&) {});
  ASSERT_TRUE(headless_->LoadScene("Empty"));
  ASSERT_EQ(Game::GameManager::Ins(), nullptr);
  Host().Answer(video->CallbackId(2), R"({"Status": true})");
  Step(2);
  EXPECT_FALSE(LoggedException());
}

TEST_F(GameBoardTest, AClosedHudHearsNoButtonAndNoRefresh) {
  StartedClient();
  Store().SetLevel(5);
  GameBoard& board = ShowBoard();
  // Called directly, so the HUD is closed but its object stays in the world and can still be
  // tapped and read.
  board.OnUIClose();
  // Level 9 and 999 coins reach the store, but the label keeps 5 because the closed HUD no longer
  // listens to the refresh event.
  Store().SetLevel(9);
  Store().SetCoin(999); // raises the refresh event
  EXPECT_EQ(TextOf(board.txtLevel), "Level:5");
  EXPECT_NE(TextOf(board.txtCoinCount), "999");

  Tap(*board.btnSetting);
  headless_->StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(DrawerY(board), -500.0f);
  EXPECT_FALSE(board.isOthersOpen);
  Tap(*board.btnPersonality);
  EXPECT_EQ(boards.Count("showPersonalBoard"), 0);
  const float music = AudioManager::Ins()->MusicPlayer->Vol();
  // Moved by hand because the closed HUD no longer opens its drawer. Without this the tap would
  // miss the switch, and the volume check would pass for the wrong reason.
  board.imgFrame1->GetTransform().SetLocalPosition({0, -50, 0}); // the sound switch in reach
  Tap(*board.btnSetting1);
  EXPECT_EQ(AudioManager::Ins()->MusicPlayer->Vol(), music);
  EXPECT_FALSE(EncryptedPrefs::GetBool("isNoSound", false));
}

} // namespace
