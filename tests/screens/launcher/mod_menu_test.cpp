/*
 * Drives the real "Menu" scene headlessly and checks the launcher from start-up to quit: language,
 * level choice and fallback, HUD delay, update checks, restart, back key and teardown. A test
 * opens the menu, answers the client's "init" by hand and steps frames until the state it waits
 * for appears. Results are read from the log, from the fixture's list of loaded scene names and
 * from the recorded HTTP transfers. Saved values, broken scenes and hooks are put in place before
 * the menu opens, because start-up reads them. The clock and the last-pass stamp are statics,
 * which the fixture resets around each test.
 */
#include "tests/screens/launcher/launcher_fixture.h"

#include "client/core/game_center_link.h"
#include "client/services/trpass_login.h"
#include "game/effects/effect_manager.h"
#include "library/localization/localization.h"
#include "library/localization/localized_util.h"
#include "library/update/update_manager.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "screens/widgets/ui_widgets.h"
#include "tests/support/headless_input.h"

#include <gtest/gtest.h>

namespace LauncherTest {
namespace {

using Engine::LogLevel;
using VelPlugin::Localization::LanguageEnum;
using VelPlugin::Localization::Localization;

TEST_F(LauncherFixture, StartUpRunsInOrderAndTheLauncherOutlivesTheLevelLoad) {
  ModMenu& menu = OpenMenu();
  // The client waits for the native layer: no level yet.
  EXPECT_TRUE(menu.LoadedLevel().empty());
  // LineOf gives -1 for text that was not logged, so ">= 0" means present and "< 0" means absent.
  // Here initialization has begun and hangs on the unanswered "init".
  EXPECT_GE(LineOf("客户端开始初始化"), 0);
  EXPECT_LT(LineOf("客户端初始化结束"), 0);
  EXPECT_EQ(Localization::Language(), LanguageEnum::en);
  EXPECT_EQ(LocalizedUtil::T("GameBoard_BottomBtn_Undo"), "Undo");
  ASSERT_NE(GameClient::Client::Ins(), nullptr);
  EXPECT_FALSE(VelPlugin::Update::UpdateManager::Ins()->IsEnable());

  AnswerInit();
  ASSERT_TRUE(headless_->StepUntil([&] { return menu.LoadedLevel() == "Level_1"; }));
  // Positions in the log stand in for time. Testing only the first index against 0 is enough: a
  // missing begin line would be -1 and fail "language < begin", and a missing end line would fail
  // "begin < end".
  const long language = LineOf("设置语言:en"), begin = LineOf("客户端开始初始化"),
             end = LineOf("客户端初始化结束");
  ASSERT_GE(language, 0);
  EXPECT_LT(language, begin);
  EXPECT_LT(begin, end);
  EXPECT_TRUE(GameClient::Client::IsInited());
  // The whole list is compared, so a second load of either scene would fail here as well as a
  // wrong order.
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Level_1"}));

  // The launcher, its stack and the tip layer came through the load.
  EXPECT_EQ(ModMenu::Ins(), &menu);
  // Comparing addresses above shows that the launcher is the same object, not a new one made by
  // the level scene.
  EXPECT_NE(ModTip::Ins(), nullptr);
  EXPECT_TRUE(menu.GetObject().GetScene().IsPersistent());
  ASSERT_NE(FX::EffectManager::Ins(), nullptr);
  EXPECT_TRUE(FX::EffectManager::Ins()->effectTemplates.contains("Effect_GetCoinandKey"));
  // The background's loading line reads in the chosen language.
  Engine::Transform* hint = menu.BG->GetTransform().Find("LoadingHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->GetObject().GetComponent<Engine::UI::Text>()->GetText(),
            LocalizedUtil::T("Launcher_Loading"));
}

TEST_F(LauncherFixture, HudComesNoSoonerThanOneAndAHalfSecondsAfterTheLevelAndBackgroundStaysUntilThen) {
  ModMenu& menu = OpenMenu();
  ASSERT_TRUE(menu.BG);
  AnswerInit();
  ASSERT_TRUE(headless_->StepUntil([&] { return !menu.LoadedLevel().empty(); }));
  // Taken from the world's clock, which moves with the steps, so the measured delay doesn't depend
  // on how fast the machine runs the test.
  const double loadedAt = World().GetClock().TimeAsDouble();
  // The background is checked before each step, so a single frame with neither background nor HUD
  // fails. The 2.0 second bound ends the loop if the HUD never comes.
  while (!menu.IsHudShown()) {
    ASSERT_TRUE(menu.BG->ActiveSelf()) << "the background went before the HUD";
    ASSERT_LT(World().GetClock().TimeAsDouble() - loadedAt, 2.0) << "no HUD";
    Step();
  }
  // The small tolerance absorbs floating-point rounding in the clock.
  EXPECT_GE(World().GetClock().TimeAsDouble() - loadedAt, 1.5 - 1e-6);
  EXPECT_FALSE(menu.BG->ActiveSelf());
}

TEST_F(LauncherFixture, SavedLanguageIsReadAtStartUp) {
  // Must be saved before the menu opens, as the language is chosen during start-up. The fixture
  // sets the device to English, so Traditional Chinese can only come from this value.
  VelPlugin::Security::EncryptedPrefs::SetString("lang", "ZHT");
  OpenMenu();
  EXPECT_EQ(Localization::Language(), LanguageEnum::zht);
  EXPECT_EQ(LocalizedUtil::T("GameBoard_BottomBtn_Undo"), "復原");
}

// One saved level number and the scene it must lead to. Numbers 1 to 200 load their own level;
// anything outside loads "Level_1" and logs an error.
struct LevelCase {
  const char* name;
  int saved;
  const char* expected;
  bool logged; // the out-of-range error
};

class SavedLevelTest : public LauncherFixture, public testing::WithParamInterface<LevelCase> {};

TEST_P(SavedLevelTest, LoadsTheSavedLevelOrLevelOne) {
  SaveLevel(GetParam().saved);
  ModMenu& menu = StartToLevel();
  EXPECT_EQ(menu.LoadedLevel(), GetParam().expected);
  EXPECT_EQ(Logged(LogLevel::Error, "is outside 1 to 200"), GetParam().logged);
  // Exactly one load: the level must not be loaded a second time on the way to the result.
  EXPECT_EQ(Count(GetParam().expected), 1);
}

// The cases sit on both sides of each limit: 1 and 200 are kept, 0 and 201 are refused. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, SavedLevelTest,
    testing::Values(LevelCase{"First", 1, "Level_1", false}, LevelCase{"Last", 200, "Level_200", false},
                    LevelCase{"Zero", 0, "Level_1", true}, LevelCase{"Negative", -5, "Level_1", true},
                    LevelCase{"PastTheLast", 201, "Level_1", true}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// Makes chosen level scenes fail in the build step rather than in the lookup, so the launcher
// meets a level that is there but unusable.
class LevelLoadFailureTest : public LauncherFixture {
protected:
  // Scenes of these names exist but cannot be built.
  void Break(std::vector<std::string> names) {
    Engine::SceneSource source;
    // The names are captured by value because the source stays registered after Break has
    // returned.
    source.exists = [names](std::string_view n) {
      return std::find(names.begin(), names.end(), n) != names.end();
    };
    // Can refuse without looking at the name, since exists answers only for the broken ones.
    source.build = [](std::string_view, Engine::SceneBuilder&) { return false; };
    World().Scenes().RegisterSource(std::move(source));
  }
};

// The saved 7 is within the range, so it is the failed build and not the range check that leads to
// "Level_1".
TEST_F(LevelLoadFailureTest, ALevelThatFailsToBuildFallsBackToLevelOne) {
  SaveLevel(7);
  Break({"Level_7"});
  ModMenu& menu = StartToLevel();
  EXPECT_EQ(menu.LoadedLevel(), "Level_1");
  EXPECT_TRUE(Logged(LogLevel::Error, "\"Level_7\" could not be loaded"));
  // A successful fallback doesn't count as a failure, and the HUD must still follow as after a
  // normal load.
  EXPECT_FALSE(menu.LevelLoadFailed());
  EXPECT_TRUE(headless_->StepUntil([&] { return menu.IsHudShown(); }, 200));
}

// With "Level_1" broken too there is nothing left to fall back to. StartToLevel still returns,
// because its wait also ends on LevelLoadFailed.
TEST_F(LevelLoadFailureTest, WhenLevelOneFailsTooTheLauncherStays) {
  SaveLevel(7);
  Break({"Level_7", "Level_1"});
  ModMenu& menu = StartToLevel();
  EXPECT_TRUE(menu.LevelLoadFailed());
  EXPECT_TRUE(Logged(LogLevel::Error, "no level can be played"));
  // Leaves far more frames than the wait needs, so a HUD that came late by mistake would be seen.
  Step(200);
  EXPECT_FALSE(menu.IsHudShown());
  EXPECT_TRUE(menu.BG->ActiveSelf());
  EXPECT_EQ(ModMenu::Ins(), &menu);
  // Neither broken level reached the loaded listener; only the menu did.
  EXPECT_EQ(loaded, std::vector<std::string>{"Menu"});
}

// The game center's update address, so a check shows as a request to it.
class UpdateAddress : public GameClient::IGameCenterLink {
public:
  // The test later looks for a transfer by the "CheckUpdate" part of this address.
  std::string CheckUpdateURL() const override { return "http://127.0.0.1:9/CheckUpdate"; }
  std::string FeedBackURL() const override { return {}; }
  // Returns a reference, so the signal has to be a member that lives as long as the link. Nothing
  // here raises it.
  Engine::Signal<const VelPlugin::Data::Json::JObjectPtr&>& OnConfigInited() override { return never_; }

private:
  Engine::Signal<const VelPlugin::Data::Json::JObjectPtr&> never_;
};

// One age of the last "no update needed" stamp, one way of triggering the check, and whether a
// request must follow.
struct ThrottleCase {
  const char* name;
  std::int64_t sincePass; // seconds since the last "no update needed"; -1: never reported
  bool resume;            // through the app's resume, else a direct call
  bool asks;
};

class UpdateThrottleTest : public LauncherFixture, public testing::WithParamInterface<ThrottleCase> {};

TEST_P(UpdateThrottleTest, AsksTheUpdaterOnlyAfterTheInterval) {
  GameClient::SetGameCenterLink(std::make_shared<UpdateAddress>());
  ModMenu& menu = StartToLevel();
  ASSERT_TRUE(GameClient::Client::IsInited());
  // Switched on here, so that a check shows as a request.
  VelPlugin::Update::UpdateManager::Ins()->Init(GameClient::Client::Ins()->Config->VersionCode, true);
  // A fixed time makes the edge exact. With an age of 10800 the stamp is 1799989200, with 10801 it
  // is 1799989199.
  const std::int64_t now = 1800000000;
  TimeUtil::Clock = [now] { return now; };
  // A stamp of 0 is how the launcher holds "never reported", so -1 is mapped to it instead of
  // being subtracted.
  ModMenu::passUpdateTime = GetParam().sincePass < 0 ? 0 : now - GetParam().sincePass;
  // Counted after start-up, so that transfers made while starting don't pass for the check under
  // test.
  const std::size_t before = http_->Transfers().size();
  // A pause message with false is the app's resume; the other branch calls the check directly.
  if (GetParam().resume)
    World().SendAppPause(false);
  else
    menu.CheckUpdateIfNeed();
  Step();
  EXPECT_EQ(http_->Transfers().size() > before, GetParam().asks);
  if (GetParam().asks) {
    ASSERT_NE(http_->Find("CheckUpdate"), nullptr);
  }
}

// The interval is exclusive: at exactly 10800 seconds nothing is asked, at 10801 it is. The two
// ways differ only when nothing was ever reported: a direct call asks, a resume does not.
INSTANTIATE_TEST_SUITE_P(Throttle, UpdateThrottleTest,
                         testing::Values(ThrottleCase{"AtTheInterval", 10800, false, false},
                                         ThrottleCase{"OneSecondPast", 10801, false, true},
                                         ThrottleCase{"NeverReported", -1, false, true},
                                         ThrottleCase{"ResumeAtTheInterval", 10800, true, false},
                                         ThrottleCase{"ResumePast", 10801, true, true},
                                         ThrottleCase{"ResumeNeverReported", -1, true, false}),
                         [](const testing::TestParamInfo<ThrottleCase>& info) {
                           return std::string(info.param.name);
                         });

// A pass that follows a found patch must reload "Menu" exactly once and replace both the launcher
// and its client.
TEST_F(LauncherFixture, PatchThenPassRestartsOnceAndLeavesOneLauncher) {
  ModMenu& menu = StartToLevel();
  // The restart destroys this launcher, after which the plain reference "menu" dangles. The Ref
  // turns empty instead, so only "old" is used from here on.
  Engine::Ref<ModMenu> old(menu);
  TimeUtil::Clock = [] { return std::int64_t(1800000000); };
  // The updater reports from its per-frame walk; so does this.
  int reports = 0;
  // Reporting from inside a frame stage means the restart is requested while the world is in the
  // middle of a frame. The guard limits this to one round, since the stage runs again on each
  // later step.
  const auto stage = World().AddFrameStage(Engine::FrameStage::EarlyFrame, [&](Engine::World&) {
    if (!old || reports >= 1) return;
    ++reports;
    old->OnFindPatchUpdate("patch 3", 1.5f);
    EXPECT_EQ(old->hasPatch, 1);
    old->OnPassUpdate();
    EXPECT_EQ(old->hasPatch, 0);
    old->OnPassUpdate(); // the same launcher again: nothing pending, no second restart
  });
  Step(3);
  // The stage captures locals by reference, so it is removed before they go out of scope.
  World().RemoveFrameStage(stage);
  EXPECT_TRUE(Logged(LogLevel::Info, "Find patch: patch 3, 1.5"));
  // One load from OpenMenu and one from the restart. A restart on the second pass would have made
  // it three.
  EXPECT_EQ(Count("Menu"), 2);
  EXPECT_EQ(ModMenu::passUpdateTime, 1800000000);
  EXPECT_FALSE(old);
  // Launcher and client both live across scene loads, so an old one that was not destroyed would
  // show up as a second object.
  EXPECT_EQ(World().FindObjectsOfType<ModMenu>().size(), 1u);
  EXPECT_EQ(World().FindObjectsOfType<GameClient::Client>().size(), 1u);
  // The new launcher starts over; the static stamp came through.
  AnswerInit();
  ASSERT_TRUE(headless_->StepUntil([&] { return ModMenu::Ins() && !ModMenu::Ins()->LoadedLevel().empty(); }));
  // A launcher that is destroyed empties the text table, so this text shows that the table is
  // filled for the new one.
  EXPECT_EQ(LocalizedUtil::T("GameBoard_BottomBtn_Undo"), "Undo");
}

// With no patch found beforehand, a pass records the time and nothing more; the failure callbacks
// must not restart the launcher either.
TEST_F(LauncherFixture, PassWithoutPatchOnlyStampsAndErrorsAreLogged) {
  ModMenu& menu = StartToLevel();
  TimeUtil::Clock = [] { return std::int64_t(1800000123); };
  menu.OnPassUpdate();
  menu.OnPatchDownloadFail("x");
  menu.OnVerifyFail();
  menu.OnError("disk full");
  Step(2);
  EXPECT_EQ(ModMenu::passUpdateTime, 1800000123);
  EXPECT_EQ(Count("Menu"), 1);
  EXPECT_EQ(ModMenu::Ins(), &menu);
  EXPECT_TRUE(Logged(LogLevel::Error, "热更新出错: disk full"));
}

// A card-binding request made before the HUD is held back and delivered later, while a login page
// goes through at once.
TEST_F(LauncherFixture, CardBindingPanelWaitsForTheHud) {
  struct Shown {
    GameClient::TRPassPage page;
    bool hudShown;
  };
  std::vector<Shown> shown;
  GameClient::TRPassHooks hooks;
  // Notes the HUD's state at the moment of the call, which can't be recovered afterwards.
  hooks.showPanel = [&](const std::string&, GameClient::TRPassCallback, GameClient::TRPassPage page) {
    shown.push_back({page, ModMenu::Ins() && ModMenu::Ins()->IsHudShown()});
  };
  GameClient::TRPassLogin::SetHooks(hooks);
  ModMenu& menu = StartToLevel();
  // What the login module asks for right after the start-up, and a login page the player asks for.
  GameClient::TRPassLogin::Hooks().showPanel("app", nullptr, GameClient::TRPassPage::BindCard);
  GameClient::TRPassLogin::Hooks().showPanel("app", nullptr, GameClient::TRPassPage::Login);
  // The binding page was asked for first, yet only the login page has arrived.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].page, GameClient::TRPassPage::Login);
  ASSERT_TRUE(headless_->StepUntil([&] { return menu.IsHudShown(); }, 200));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].page, GameClient::TRPassPage::BindCard);
  // The held request is released once the HUD already counts as shown, not just before.
  EXPECT_TRUE(shown[1].hudShown);
}

// Back closes one thing per press elsewhere; here only whether it leaves the game.
TEST_F(LauncherFixture, BackLeavesTheGameOnlyAtTheHudWithNothingAbove) {
  auto& input = headless_->Use<Engine::Testing::HeadlessInput>();
  ModMenu& menu = StartToLevel();
  ASSERT_TRUE(headless_->StepUntil([&] { return menu.IsHudShown(); }, 200));
  // Without a page there is no stack to test, and the lines below dereference TopPage.
  if (!menu.TopPage()) GTEST_SKIP() << "the HUD template \"UI/GameBoard\" is not there yet";
  // Key down and key up get a frame each, so every call is a separate press. The result tells
  // whether the world has been asked to quit.
  auto press = [&] {
    input.Injector().KeyDown(Engine::KeyCode::Escape);
    Step();
    input.Injector().KeyUp(Engine::KeyCode::Escape);
    Step();
    return World().QuitRequested();
  };
  // A dimmer laid over the HUD: back does not leave.
  ASSERT_NE(menu.Overlay({"UI/AlphaBG"}), nullptr);
  Step();
  EXPECT_FALSE(menu.BackLeavesGame());
  EXPECT_FALSE(press());
  menu.Back(true);
  Step();
  // A dialog with a back control: the press closes it and only that, in the same frame.
  QRCodeDialog::Show("https://parkline.example/u");
  Step();
  // One group for the HUD and one for the dialog.
  ASSERT_EQ(menu.TopPage()->Groups.size(), 2u);
  EXPECT_FALSE(press());
  EXPECT_EQ(menu.TopPage()->Groups.size(), 1u);
  EXPECT_TRUE(menu.BackLeavesGame());
  EXPECT_TRUE(press());
}

TEST_F(LauncherFixture, DestroyingTheLauncherEmptiesTheTextTable) {
  ModMenu& menu = OpenMenu();
  // Without this check the final one would also pass if the table had never been filled.
  ASSERT_FALSE(LocalizedDict::Ins().Dict.empty());
  World().Destroy(menu.GetObject());
  // The destruction takes effect during the step, so the results are read after it.
  Step();
  EXPECT_EQ(ModMenu::Ins(), nullptr);
  EXPECT_TRUE(LocalizedDict::Ins().Dict.empty());
}

} // namespace
} // namespace LauncherTest
