// The level manager: crash and reset, undo, the win, spot rotation, the camera rule, events.

#include "tests/game/level_fixture.h"

#include <algorithm>
#include <any>

namespace GameTest {
namespace {

using Game::GameState;

// Plays small levels through the fixture's presses, drawn routes and fixed steps, then checks the
// manager's state, the cars, the spots and the recorded client calls, logs and sounds. A test
// first builds its level, which supplies the manager, the camera and the cars. It then draws
// routes, and letting go of the press launches the attempt; with false as the last argument of
// Draw the press stays held. From there an attempt ends in a crash, an undo or a win, and many
// tests shorten that path by calling OnCarCrash, OnCarEnd or Undo directly. Events need a client
// bus, so CreateEventBus comes before a listener is registered.
class ManagerTest : public LevelTest {
protected:
  // Two cars facing each other on the x axis; their routes meet in the middle.
  void BuildHeadOn() { BuildLevel({{"A", {-4, 0, 0}, {-4, 0, 8}}, {"B", {4, 0, 0}, {4, 0, 8}}}); }
  // Hides the fixture's Sounds, so the inner call must be qualified: an unqualified one would find
  // this overload, which wants a clip name, and not compile.
  int Sounds(std::string_view clip) const {
    const std::vector<std::string> played = LevelTest::Sounds();
    return int(std::count(played.begin(), played.end(), clip));
  }
};

TEST_F(ManagerTest, ACrashBetweenTwoCarsEndsTheAttemptAndTheNextPressResetsIt) {
  BuildHeadOn();
  Draw("A", {{-2, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  // A has to be at rest before B is drawn. It stops at x = 1 and B heads for x = 2.4, so their
  // centres would end 1.4 apart, close enough to collide.
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::Stopped; }));
  Draw("B", {{2.8f, 0, 0}, {2.4f, 0, 0}});
  ASSERT_TRUE(StepUntil([&] { return manager->state == GameState::End; }));
  // Gives the second car's report time to arrive. The counts of one below would prove little if
  // they were taken in the very step that ended the level.
  Step(30);

  // Both crash; the level ends with the first report.
  EXPECT_EQ(Car("A").state, CarState::Crash);
  EXPECT_EQ(Car("B").state, CarState::Crash);
  EXPECT_EQ(CountLog("Car crashed. Game Over."), 1);
  EXPECT_EQ(Calls().Count("shakeCamera"), 1);
  EXPECT_EQ(Calls().Count("vibrate"), 1);
  EXPECT_EQ(Sounds("Audio/Crash"), 1);

  // The next press anywhere puts every car and road back.
  Press({0, 0, 6});
  EXPECT_EQ(manager->state, GameState::Ready);
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Car(name).state, CarState::Init);
    EXPECT_EQ(Points(name), 0);
    EXPECT_TRUE(Near(Car(name).GetTransform().Position(), Car(name).initPos));
  }
  EXPECT_TRUE(manager->drawRoadCars.empty());
  // Letting go of the press that caused the reset must not count as a launch, since no route was
  // started with it.
  Release();
  EXPECT_EQ(manager->state, GameState::Ready);
}

TEST_F(ManagerTest, APressHeldFromTheResetStartsARouteInTheNextFrame) {
  BuildHeadOn();
  manager->OnCarCrash();
  ASSERT_EQ(manager->state, GameState::End);
  Press(Car("A").GetTransform().Position());
  EXPECT_FALSE(manager->carBase); // the reset frame does nothing else
  // The press is still held, so this step picks up the car under it without a new press.
  Step();
  EXPECT_EQ(manager->carBase.Get(), &Car("A"));
  MoveTo({-2, 0, 0});
  EXPECT_EQ(manager->carBase.Get(), &Car("A"));
  // One point comes from picking up the car and one from the move.
  EXPECT_EQ(Points("A"), 2);
}

TEST_F(ManagerTest, ACrashReportInTheEndChangesNothing) {
  BuildHeadOn();
  manager->OnCarCrash();
  // This report arrives with the state already End, as the second car's does in a real collision.
  manager->OnCarCrash();
  EXPECT_EQ(CountLog("Car crashed. Game Over."), 1);
  EXPECT_EQ(Calls().Count("shakeCamera"), 1);
}

TEST_F(ManagerTest, UndoFirstRewindsTheAttemptThenErasesRoutesLatestFirst) {
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}, {"B", {0, 0, -6}, {0, 0, 6}}, {"C", {4, 0, -6}, {4, 0, 6}}});
  // The bus must exist before Register, because a listener added without a client is never called.
  CreateEventBus();
  std::vector<CarBase*> erased;
  Game::GameManager::OnUndo.Register([&](GameClient::ClientEvent&, const GameClient::EventArgs& args) {
    // A failed ASSERT leaves just the lambda, which is enough to keep args[0] from being read on
    // an empty list.
    ASSERT_EQ(args.size(), 1u);
    // any_cast needs the exact stored type, so the event has to carry a CarBase pointer; a pointer
    // to a derived car type would throw here.
    erased.push_back(std::any_cast<CarBase*>(args[0]));
  });
  Draw("A", {{-4, 0, -3}, {-4, 0, -1}});
  Draw("B", {{0, 0, -3}, {0, 0, -1}});
  Step(20);
  // Undo takes its rewinding branch while an attempt runs, so the car must still be under way at
  // this point.
  ASSERT_EQ(Car("A").state, CarState::Moving);

  // First undo: every car back at its start, routes kept.
  manager->Undo();
  EXPECT_EQ(manager->state, GameState::Ready);
  for (const char* name : {"A", "B"}) {
    EXPECT_EQ(Car(name).state, CarState::Init);
    EXPECT_TRUE(Near(Car(name).GetTransform().Position(), Car(name).initPos));
    // Two drawn positions plus the point at the car's start make 3.
    EXPECT_EQ(Points(name), 3);
  }
  EXPECT_TRUE(erased.empty());

  // Restarting A's route does not move it up the undo order.
  Draw("A", {{-4, 0, -3}}, false);
  Release();
  manager->Undo();
  // This undo used up the attempt that the release had launched, so both routes are still listed
  // and A appears once, not twice.
  ASSERT_EQ(manager->drawRoadCars.size(), 2u);

  manager->Undo();
  EXPECT_EQ(Points("B"), 0);
  // A's redrawn route is the start plus one position, so 2 points and not the 3 of its first
  // route. Undoing B must leave it alone.
  EXPECT_EQ(Points("A"), 2);
  manager->Undo();
  EXPECT_EQ(Points("A"), 0);
  ASSERT_EQ(erased.size(), 2u);
  EXPECT_EQ(erased[0], &Car("B"));
  EXPECT_EQ(erased[1], &Car("A"));
  // Nothing left: a further undo changes nothing.
  manager->Undo();
  EXPECT_EQ(erased.size(), 2u);
  EXPECT_EQ(Car("C").state, CarState::Init);
}

// The reset after a crash clears the routes as well as the positions, so the undo has neither an
// attempt to rewind nor a route to erase.
TEST_F(ManagerTest, AnUndoAfterACrashFindsNothingToRewind) {
  BuildHeadOn();
  Draw("A", {{-2, 0, 0}, {0, 0, 0}});
  manager->OnCarCrash();
  Press({0, 0, 6});
  Release();
  manager->Undo();
  EXPECT_EQ(Points("A"), 0);
  EXPECT_TRUE(manager->drawRoadCars.empty());
}

TEST_F(ManagerTest, TheLastOrdinaryCarWinsWhileForkliftsStillDrive) {
  CarSpec fork{"F", {-4, 0, -8}, {-4, 0, 8}, CarKind::Forklift};
  // Keeps the forklift slow: it still has part of its 9 units to go when A has finished its 4.
  // Were it to arrive first, the test would not show that its arrival is not needed.
  fork.velocity = 1.0f;
  BuildLevel({{"A", {2, 0, -3}, {2, 0, 1}}, fork});
  Draw("F", {{-4, 0, -5}, {-4, 0, -2}, {-4, 0, 1}});
  Draw("A", {{2, 0, -1}, {2, 0, 1}});
  ASSERT_TRUE(StepUntil([&] { return Calls().Count("showGamePassDialog") > 0; }));
  EXPECT_EQ(manager->state, GameState::End);
  EXPECT_EQ(Car("F").state, CarState::Moving);
  EXPECT_EQ(Car("A").state, CarState::End);
  EXPECT_GE(Sounds("Audio/getPoint"), 1);
  // The spot played its park effect.
  const std::vector<PlayedEffect> played = Effects();
  EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                          [](const PlayedEffect& e) { return e.name == "Effect_ParkR"; }));
}

TEST_F(ManagerTest, WithOnlyForkliftsTheFirstOnItsSpotWins) {
  BuildLevel(
      {{"F", {-3, 0, -4}, {-3, 0, 2}, CarKind::Forklift}, {"G", {3, 0, -4}, {3, 0, 2}, CarKind::Forklift}});
  // The press is never released here. The last point lies on F's spot, and that is enough to
  // launch the car.
  Draw("F", {{-3, 0, -2}, {-3, 0, 0}, {-3, 0, 2}}, false);
  ASSERT_TRUE(StepUntil([&] { return Calls().Count("showGamePassDialog") > 0; }, 300));
  EXPECT_EQ(Car("F").state, CarState::End);
  EXPECT_EQ(Car("G").state, CarState::Init);
  // A forklift's spot plays no park effect.
  const std::vector<PlayedEffect> played = Effects();
  // rfind from position 0 can match only at the start of the name, which makes this a prefix test:
  // Effect_ParkR would be caught, and so would other endings.
  EXPECT_FALSE(std::any_of(played.begin(), played.end(),
                           [](const PlayedEffect& e) { return e.name.rfind("Effect_Park", 0) == 0; }));
}

TEST_F(ManagerTest, AfterAWinThePointerIsNoLongerRead) {
  BuildLevel({{"A", {0, 0, -4}, {0, 0, 2}}});
  Draw("A", {{0, 0, -2}, {0, 0, 0}, {0, 0, 2}}, false);
  Release();
  ASSERT_TRUE(StepUntil([&] { return Calls().Count("showGamePassDialog") > 0; }));
  ASSERT_TRUE(manager->IsWon());
  // Taken before the presses below, so that a reset, which would drop the count to 0, or a redrawn
  // route shows up as a difference.
  const int points = Points("A");

  // A press would otherwise reset the level and let it be won again.
  Press({3, 0, 3});
  Release();
  EXPECT_EQ(manager->state, GameState::End);
  EXPECT_EQ(Points("A"), points);
  EXPECT_EQ(Car("A").state, CarState::End);
  Draw("A", {{0, 0, 0}, {0, 0, 2}});
  // Long enough for a car wrongly relaunched by the Draw above to reach its spot and open the
  // dialog a second time.
  Step(120);
  EXPECT_EQ(Calls().Count("showGamePassDialog"), 1);
  // A late arrival only plays its sound.
  manager->OnCarEnd();
  EXPECT_EQ(Calls().Count("showGamePassDialog"), 1);
}

TEST_F(ManagerTest, AnArrivalOutsideAnAttemptOnlyPlaysItsSound) {
  BuildLevel({{"A", {0, 0, -4}, {0, 0, 2}}});
  // Puts the only car in its arrived state, so the cars themselves would allow a win and the
  // manager's state alone holds the dialog back.
  Car("A").state = CarState::End;
  const GameState states[] = {GameState::Init, GameState::End};
  for (GameState s : states) {
    manager->state = s;
    manager->OnCarEnd();
  }
  EXPECT_EQ(Calls().Count("showGamePassDialog"), 0);
  // One sound for each of the two states, although neither arrival counted.
  EXPECT_EQ(Sounds("Audio/getPoint"), 2);
}

struct CameraCase {
  const char* name;
  int width, height;
  float size;
};

TEST_F(ManagerTest, CameraSizeFollowsTheScreenRatio) {
  const CameraCase cases[] = {
      {"4:3 portrait", 1200, 1600, 14}, {"16:9 portrait", 1080, 1920, 12}, {"18:9 portrait", 1080, 2160, 14},
      {"5:3 portrait", 1080, 1800, 12}, {"4:3 landscape", 1600, 1200, 14}, {"16:9 landscape", 1920, 1080, 14},
      {"square", 1000, 1000, 14},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Game::LevelCameraSize(c.width, c.height), c.size);
    // The screen size has to be set before the level is built, because the camera is expected to
    // have its size right after that.
    Headless().SetScreenSize(c.width, c.height);
    BuildLevel({});
    EXPECT_EQ(camera->OrthographicSize(), c.size);
    // The next case builds a new level in the same world, so this one's manager, camera and ground
    // must be gone at once.
    World().DestroyImmediate(manager->GetObject());
    World().DestroyImmediate(camera->GetObject());
    World().DestroyImmediate(*World().Find("Ground"));
  }
}

TEST_F(ManagerTest, WithoutACameraSetTheMainCameraIsUsedAndSized) {
  Headless().SetScreenSize(1080, 1920);
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  manager->gameCamera.Reset();
  // A size the rule does not give in the cases above, so the 12 found later must have been set by
  // the manager.
  camera->SetOrthographicSize(5);
  // Taken (and sized) at the first touch.
  Press({3, 0, 3});
  Release();
  EXPECT_EQ(manager->gameCamera.Get(), camera);
  EXPECT_EQ(camera->OrthographicSize(), 12);
  Draw("A", {{0, 0, -3}});
  EXPECT_EQ(Car("A").state, CarState::Moving);
}

TEST_F(ManagerTest, SpotsRotateOnePlaceAndGoBackToTheirStart) {
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}, {"B", {0, 0, -6}, {0, 0, 6}}, {"C", {4, 0, -6}, {4, 0, 6}}});
  auto at = [&](const char* name) { return Spot(name).GetTransform().Position(); };
  manager->ChangeParkPoint();
  // A spot takes the place of the next one and the last wraps round to the first: on x, A goes
  // from -4 to 0, B from 0 to 4 and C from 4 to -4.
  EXPECT_TRUE(Near(at("A"), {0, 0, 6}));
  EXPECT_TRUE(Near(at("B"), {4, 0, 6}));
  EXPECT_TRUE(Near(at("C"), {-4, 0, 6}));
  manager->ChangeParkPoint();
  EXPECT_TRUE(Near(at("A"), {4, 0, 6}));
  // Back to where they stood when the level started, not to the previous rotation.
  manager->ChangeParkPointBack();
  // Two rotations had put A on x = 4. Stepping back by one would leave it on x = 0, so -4 shows
  // that the start places were restored.
  EXPECT_TRUE(Near(at("A"), {-4, 0, 6}));
  EXPECT_TRUE(Near(at("B"), {0, 0, 6}));
  EXPECT_TRUE(Near(at("C"), {4, 0, 6}));
  // A launch puts them back too.
  manager->ChangeParkPoint();
  Draw("A", {{-4, 0, -3}});
  EXPECT_TRUE(Near(at("B"), {0, 0, 6}));
}

TEST_F(ManagerTest, ASingleSpotDoesNotMove) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  manager->ChangeParkPoint();
  EXPECT_TRUE(Near(Spot("A").GetTransform().Position(), {0, 0, 6}));
}

TEST_F(ManagerTest, LaunchUndoAndResetReachObstaclesAndProps) {
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}, {"B", {4, 0, -6}, {4, 0, 6}}});
  auto& obstacle = World().CreateObject("Obstacle").AddComponent<TestObstacle>();
  auto& props = World().CreateObject("Coin").AddComponent<TestProps>();
  manager->AddObstacle(obstacle);
  manager->AddProps(props);
  CreateEventBus();
  int resets = 0;
  Game::GameManager::OnResetGame.Register([&](GameClient::ClientEvent&, const GameClient::EventArgs& args) {
    EXPECT_TRUE(args.empty());
    ++resets;
  });

  Draw("A", {{-4, 0, -3}});
  EXPECT_EQ(obstacle.undos, 1);
  EXPECT_EQ(props.resets, 1);
  Draw("B", {{4, 0, -3}});
  // Undo rewinds both cars: one obstacle call per rewound car.
  manager->Undo();
  // The total is 1 from A's launch, 1 from B's and 2 from the undo, one for each rewound car.
  // Props are reset once per launch and once per undo, whatever the number of cars, which makes 3.
  EXPECT_EQ(obstacle.undos, 4);
  EXPECT_EQ(props.resets, 3);
  manager->ResetGame();
  EXPECT_EQ(obstacle.resets, 1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(props.resets, 3); // props are reset by the undo that follows a reset press
}

TEST_F(ManagerTest, RegistrationAndTips) {
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}, {"B", {4, 0, -6}, {4, 0, 6}}});
  Engine::SceneObject& tips = World().CreateObject("RoadTips");
  tips.SetActive(false);
  manager->RoadTips = Engine::Ref<Engine::SceneObject>(&tips);
  ASSERT_EQ(manager->carBases.size(), 2u);
  EXPECT_EQ(manager->IndexOf(Car("B")), 1);
  EXPECT_EQ(manager->roadEndPoint.size(), 2u);
  EXPECT_EQ(Car("A").OnCarCrash.Count(), 1u);
  manager->ActivateTips();
  EXPECT_TRUE(manager->isShowTips);
  EXPECT_TRUE(tips.ActiveSelf());

  // Gone: its handlers leave the cars and the static events lose their listeners.
  CreateEventBus();
  int heard = 0;
  const GameClient::EventListener listener = [&](GameClient::ClientEvent&, const GameClient::EventArgs&) {
    ++heard;
  };
  Game::GameManager::OnResetGame.Register(listener);
  Game::GameManager::OnUndo.Register(listener);
  // The cars outlive the manager here. A handler left on them would later call into a destroyed
  // object, so the handler counts must fall to 0.
  World().DestroyImmediate(manager->GetObject());
  EXPECT_EQ(Game::GameManager::Ins(), nullptr);
  EXPECT_EQ(Car("A").OnCarCrash.Count(), 0u);
  EXPECT_EQ(Car("A").OnCarEnd.Count(), 0u);
  // The events are static and can still be triggered with the manager gone. The bus is still there
  // too, so silence means that the listeners were removed.
  Game::GameManager::OnResetGame.Trigger();
  Game::GameManager::OnUndo.Trigger(&Car("A"));
  EXPECT_EQ(heard, 0);
}

// The reset and undo events are the client's: without a client they reach nobody, and a new
// client starts with no listeners while the events keep their ids.
TEST_F(ManagerTest, TheResetAndUndoEventsLiveOnTheClientsBus) {
  BuildHeadOn();
  int heard = 0;
  const GameClient::EventListener listener = [&](GameClient::ClientEvent&, const GameClient::EventArgs&) {
    ++heard;
  };
  Game::GameManager::OnResetGame.Register(listener);
  manager->ResetGame();
  EXPECT_EQ(heard, 0);

  const int resetId = Game::GameManager::OnResetGame.ID;
  EXPECT_NE(resetId, Game::GameManager::OnUndo.ID);
  GameClient::Client& first = CreateEventBus();
  Game::GameManager::OnResetGame.Register(listener);
  manager->ResetGame();
  // 1 and not 2: the listener registered before there was a client was dropped, not kept for the
  // first bus.
  EXPECT_EQ(heard, 1);

  World().DestroyImmediate(first.GetObject());
  CreateEventBus();
  manager->ResetGame();
  // The listener went with the first client and is not registered again, so the reset on the new
  // bus leaves the count at 1.
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Game::GameManager::OnResetGame.ID, resetId);
}

TEST_F(ManagerTest, RefreshModReloadsOrdinaryCarsOnly) {
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}, {"F", {4, 0, -6}, {4, 0, 6}, CarKind::Forklift}});
  Step();
  ASSERT_TRUE(Car("A").carModel);
  EXPECT_EQ(Car("A").carModel->Name(), "Model1R");
  EXPECT_FALSE(Car("F").carModel);
  carIndex = 2;
  manager->RefreshMod();
  // The new model may take some steps to arrive and carModel can be empty until then, so it is
  // tested before its name is read.
  ASSERT_TRUE(StepUntil([&] { return Car("A").carModel && Car("A").carModel->Name() == "Model2R"; }, 60));
  EXPECT_FALSE(Car("F").carModel);
}

} // namespace
} // namespace GameTest
