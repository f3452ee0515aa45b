// Scene loads by name: blocking and asynchronous, single and additive, persistent objects, the
// loaded notification, unknown scenes and unloading.
#include "library/core/singleton.h"
#include "tests/platform/scene/probe.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

using Lines = std::vector<std::string>;

// Members are built top to bottom and destroyed bottom to top, and this order matters: world comes
// from h and scenes from world, so both must follow h. The journal stands before h because probes
// keep a plain pointer to it and may still write their destroy hooks while h goes away.
class Scenes : public ::testing::Test {
protected:
  Journal journal;
  HeadlessWorld h;
  World& world = h.GetWorld();
  SceneManager& scenes = world.Scenes();
  Lines loaded;

  // Gives each scene one root named after it, such as "Menu-root", with a probe whose id is the
  // scene name. The probes do not record frame steps, so the journal holds one-off hooks and exact
  // comparisons stay short.
  void SetUp() override {
    for (const char* name : {"Menu", "Level_1", "Level_2"}) {
      // The builder runs later, when the scene is loaded, so it captures its own string copy of
      // the name and not the loop's pointer variable.
      h.RegisterScene(name, [this, name = std::string(name)](SceneBuilder& b) {
        b.CreateObject(name + "-root").AddComponent<Probe>(journal, name, false);
      });
    }
    // Collects scene names in the order of their notifications, so a test can check both which
    // loads were announced and which were not.
    scenes.AddLoadedListener([this](Scene s, LoadSceneMode) { loaded.push_back(s.Name()); });
  }
};

TEST_F(Scenes, BlockingLoadBetweenFramesTakesEffectAtOnce) {
  ASSERT_TRUE(h.LoadScene("Menu"));
  // Wake and Enable run inside the load call itself. Start is not among them: it arrives with the
  // next frame, which the step below checks.
  EXPECT_EQ(journal.Take(), (Lines{"Menu.Wake", "Menu.Enable"}));
  EXPECT_EQ(loaded, Lines{"Menu"});
  EXPECT_EQ(scenes.ActiveScene().Name(), "Menu");
  ASSERT_NE(world.Find("Menu-root"), nullptr);
  EXPECT_EQ(world.Find("Menu-root")->GetScene(), scenes.ActiveScene());
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"Menu.Start"}));
}

TEST_F(Scenes, SingleLoadReplacesLoadedScenesButKeepsPersistentObjects) {
  h.LoadScene("Menu");
  SceneObject& client = world.CreateObject("Client");
  client.AddComponent<Probe>(journal, "Client", false);
  world.KeepAcrossLoads(client);
  SceneObject& extra = world.CreateObject("extra");
  extra.AddComponent<Probe>(journal, "extra", false);
  // Empties the journal of the set-up hooks, so the comparison after the second load covers that
  // load alone.
  journal.Take();

  h.LoadScene("Level_1");
  EXPECT_EQ(journal.Take(), (Lines{"Menu.Disable", "Menu.Destroy", "extra.Disable", "extra.Destroy",
                                   "Level_1.Wake", "Level_1.Enable"}))
      << "the old scene goes before the new one wakes";
  EXPECT_NE(world.Find("Client"), nullptr);
  EXPECT_EQ(world.Find("Client")->GetScene(), scenes.PersistentScene());
  EXPECT_EQ(world.Find("Menu-root"), nullptr);
  // The persistent scene holds Client at this point and is still not part of the count.
  EXPECT_EQ(scenes.LoadedSceneCount(), 1);
  EXPECT_FALSE(scenes.GetSceneByName("Menu").IsValid());
}

// The path "root/child" resolves only if the parent survived as well, and comparing addresses
// shows that it is the same child and not a rebuilt one.
TEST_F(Scenes, KeepingAChildKeepsItsWholeRoot) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& child = world.CreateObject("child", &root.GetTransform());
  world.KeepAcrossLoads(child);
  h.LoadScene("Level_1");
  EXPECT_EQ(world.Find("root/child"), &child);
}

TEST_F(Scenes, AdditiveLoadAddsAndKeepsTheActiveScene) {
  h.LoadScene("Menu");
  h.LoadScene("Level_1", LoadSceneMode::Additive);
  EXPECT_EQ(scenes.LoadedSceneCount(), 2);
  EXPECT_EQ(scenes.ActiveScene().Name(), "Menu");
  // Scenes are indexed in load order, so Menu stays at 0 and the added one takes 1.
  EXPECT_EQ(scenes.GetSceneAt(1).Name(), "Level_1");
  EXPECT_EQ(scenes.GetSceneByName("Level_1").RootCount(), 1);
  EXPECT_EQ(loaded, (Lines{"Menu", "Level_1"}));
}

TEST_F(Scenes, BlockingLoadDuringAFrameTakesEffectAtTheEndOfThatFrameAfterDestruction) {
  h.LoadScene("Level_1");
  h.Step();
  journal.Take();
  SceneObject& driver = world.CreateObject("driver");
  Probe& p = driver.AddComponent<Probe>(journal, "driver", false);
  // The load below is a single one, so the driver must be persistent or its own hooks would appear
  // among the lines compared at the end.
  world.KeepAcrossLoads(driver);
  h.Step();
  journal.Take();
  p.onFrame = [&](Probe& self) {
    // Clearing the action makes the request happen in one frame only. This works from inside the
    // action because Probe runs a copy of it.
    self.onFrame = nullptr;
    // True here means that the request was accepted. The scene itself changes only after the hooks
    // of this frame, as the two checks below show.
    EXPECT_TRUE(scenes.LoadScene("Level_2"));
    EXPECT_NE(world.Find("Level_1-root"), nullptr) << "nothing changes inside the call";
    EXPECT_EQ(world.Find("Level_2-root"), nullptr);
  };
  h.Step();
  // One step covers both the end of the old scene and the waking of the new one. Level_2.Start is
  // absent because Start waits for the following frame.
  EXPECT_EQ(journal.Take(), (Lines{"Level_1.Disable", "Level_1.Destroy", "Level_2.Wake", "Level_2.Enable"}));
  EXPECT_EQ(loaded.back(), "Level_2");
}

struct Screen : VelPlugin::Singleton<Screen> {};
// A manager whose instance is cleared whenever any of its objects goes (as some Parts' owners do).
struct Owner : Component {
  static inline Owner* ins = nullptr;
  void OnWake() override { ins = this; }
  // Clears the pointer without asking whether it still refers to this object. An old owner
  // destroyed after a new one woke would therefore wipe the new registration, which is how the
  // restart test notices a wrong order.
  void OnDestroy() override { ins = nullptr; }
};

// Asks for the destruction of the old objects and for the load in the same frame. The old destroy
// hooks must all run before the new objects wake, or the static pointers end up null although a
// live instance exists.
TEST_F(Scenes, RestartDestroyingEveryRootThenLoadingLeavesTheNewInstancesRegistered) {
  h.RegisterScene("Boot", [](SceneBuilder& b) {
    SceneObject& o = b.CreateObject("ui");
    o.AddComponent<Screen>();
    o.AddComponent<Owner>();
  });
  h.LoadScene("Boot");
  Screen* first = Screen::Ins();
  ASSERT_NE(first, nullptr);
  SceneObject& driver = world.CreateObject("driver");
  Probe& p = driver.AddComponent<Probe>(journal, "driver", false);
  h.Step();
  p.onFrame = [&](Probe& self) {
    self.onFrame = nullptr;
    // The driver was made in the active scene, so it is one of these roots. Its hook goes on to
    // request the load, which relies on Destroy taking effect after the hook has returned.
    for (SceneObject* root : scenes.ActiveScene().RootObjects()) world.Destroy(*root);
    scenes.LoadScene("Boot");
  };
  h.Step();
  ASSERT_NE(Screen::Ins(), nullptr);
  EXPECT_NE(Owner::ins, nullptr) << "the old owner went before the new one woke";
  // A non-null instance could still be the old one, so its object is compared with the one now
  // found by name.
  EXPECT_EQ(&Screen::Ins()->GetObject(), world.Find("ui"));
}

TEST_F(Scenes, AsyncLoadCompletesAFrameLaterWithItsCallbackAndNotification) {
  h.LoadScene("Menu");
  int callbacks = 0;
  auto op = scenes.LoadSceneAsync("Level_1");
  op->OnCompleted([&](SceneLoadOperation& done) {
    ++callbacks;
    EXPECT_TRUE(done.Succeeded());
    EXPECT_EQ(done.LoadedScene().Name(), "Level_1");
  });
  // The request was made between frames, and still nothing moves until a step runs: no progress,
  // no new objects, and Menu is left alone.
  EXPECT_FALSE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
  EXPECT_EQ(world.Find("Level_1-root"), nullptr);
  h.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(loaded, (Lines{"Menu", "Level_1"}));
  EXPECT_NE(world.Find("Level_1-root"), nullptr);
  EXPECT_EQ(world.Find("Menu-root"), nullptr);
  int late = 0;
  op->OnCompleted([&](SceneLoadOperation&) { ++late; });
  EXPECT_EQ(late, 1) << "a callback added after completion runs at once";
}

// The end of the frame that made the request does not finish the load; it takes one more full
// step. Compare the request made between frames, which is done after a single step.
TEST_F(Scenes, AsyncLoadAskedForDuringAFrameIsDoneAtTheEndOfTheNextFrame) {
  SceneObject& driver = world.CreateObject("driver");
  Probe& p = driver.AddComponent<Probe>(journal, "driver", false);
  std::shared_ptr<SceneLoadOperation> op;
  p.onFrame = [&](Probe& self) {
    self.onFrame = nullptr;
    op = scenes.LoadSceneAsync("Level_2", LoadSceneMode::Additive);
  };
  h.Step();
  // The operation is assigned inside the hook, so a null pointer here would mean that the hook
  // never ran.
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->IsDone());
  h.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_NE(world.Find("driver"), nullptr) << "additive keeps the loaded scenes";
}

TEST_F(Scenes, UnknownSceneIsALoggedErrorAndTheAsyncOperationFails) {
  h.LoadScene("Menu");
  EXPECT_FALSE(h.LoadScene("Nowhere"));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Nowhere"));
  EXPECT_NE(world.Find("Menu-root"), nullptr) << "a failed load changes nothing";

  bool failed = false;
  auto op = scenes.LoadSceneAsync("Nowhere");
  op->OnCompleted([&](SceneLoadOperation& done) { failed = !done.Succeeded(); });
  // The limit of three steps keeps a load that never finishes from hanging the test.
  ASSERT_TRUE(h.StepUntil([&] { return op->IsDone(); }, 3));
  EXPECT_TRUE(failed);
  EXPECT_NE(world.Find("Menu-root"), nullptr);
  EXPECT_EQ(loaded, Lines{"Menu"}) << "no notification for a failed load";
}

TEST_F(Scenes, SourceThatFailsToBuildFailsTheLoadWithoutNotification) {
  // A check that fails keeps what is loaded; a build that fails throws away what it made, unwoken.
  struct Case {
    const char* name;
    bool checkPasses;
    bool menuSurvives;
  };
  const Case cases[] = {
      {"check fails", false, true},
      {"build fails", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded again in each round, because the round before may have thrown Menu away.
    h.LoadScene("Menu");
    journal.Take();
    loaded.clear();
    // Without this, the error logged in the first round would satisfy the log check of the second.
    h.Log().Clear();
    SceneSource broken;
    broken.exists = [](std::string_view n) { return n == "Broken"; };
    // Captures the case by reference. That holds because the case array outlives the loop and the
    // source is removed at the end of each round.
    broken.check = [&c](std::string_view) { return c.checkPasses; };
    broken.build = [this](std::string_view, SceneBuilder& b) {
      // Creates an object before reporting failure, so there is a half-made scene for the load to
      // discard.
      b.CreateObject("half").AddComponent<Probe>(journal, "half", false);
      return false;
    };
    const auto id = scenes.RegisterSource(broken);
    EXPECT_FALSE(h.LoadScene("Broken"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "could not be built"));
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(world.Find("half"), nullptr);
    EXPECT_FALSE(journal.Has("half.Wake")) << "nothing of a failed scene wakes";
    EXPECT_FALSE(scenes.GetSceneByName("Broken").IsValid()) << "a failed scene is not loaded";
    EXPECT_EQ(world.Find("Menu-root") != nullptr, c.menuSurvives);
    EXPECT_EQ(scenes.ActiveScene().Name(), c.menuSurvives ? "Menu" : "");

    // The asynchronous route has no return value to report failure, so the same broken source must
    // show up through the operation's result.
    auto op = scenes.LoadSceneAsync("Broken");
    ASSERT_TRUE(h.StepUntil([&] { return op->IsDone(); }, 3));
    EXPECT_FALSE(op->Succeeded());
    EXPECT_TRUE(loaded.empty());
    scenes.RemoveSource(id);
  }
}

TEST_F(Scenes, LoadsAskedForByWokenScenesFollowAtOnceUpToALimit) {
  struct Loader : Component {
    std::string next;
    explicit Loader(std::string n) : next(std::move(n)) {}
    // Requests a load while another load is still waking its objects, which is the nested case
    // this test needs.
    void OnWake() override { GetWorld().Scenes().LoadScene(next); }
  };
  h.RegisterScene("Boot", [](SceneBuilder& b) { b.CreateObject("boot").AddComponent<Loader>("Menu"); });
  ASSERT_TRUE(h.LoadScene("Boot"));
  // Both scenes are announced within the one call: Boot wakes, its loader asks for Menu, and Menu
  // replaces it before LoadScene returns.
  EXPECT_EQ(loaded, (Lines{"Boot", "Menu"}));
  EXPECT_EQ(scenes.ActiveScene().Name(), "Menu");

  // A scene that loads itself when it wakes must not hang the load or the frames after it.
  h.RegisterScene("Loop", [](SceneBuilder& b) { b.CreateObject("loop").AddComponent<Loader>("Loop"); });
  ASSERT_TRUE(h.LoadScene("Loop"));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "kept loading more scenes"));
  // Further frames must leave one scene with one loader, so neither repeated requests nor
  // leftovers of earlier rounds pile up.
  h.Step(2);
  EXPECT_EQ(scenes.LoadedSceneCount(), 1);
  EXPECT_EQ(scenes.ActiveScene().Name(), "Loop");
  EXPECT_EQ(world.FindObjectsOfType<Loader>().size(), 1u);
}

TEST_F(Scenes, NewestSourceWinsAndRemovedSourcesAreForgotten) {
  // The fixture has already registered a "Menu". This later source hides it until it is removed,
  // and then the first one answers again.
  const auto id = scenes.RegisterScene("Menu", [](SceneBuilder& b) { b.CreateObject("override"); });
  h.LoadScene("Menu");
  EXPECT_NE(world.Find("override"), nullptr);
  scenes.RemoveSource(id);
  h.LoadScene("Menu");
  EXPECT_NE(world.Find("Menu-root"), nullptr);
}

struct Manager : Component {
  static inline Manager* ins = nullptr;
  void OnWake() override { ins = this; }
  void OnDestroy() override { ins = nullptr; }
};
struct Member : Component {
  int colour = 0;
  bool sawManager = false;
  // Starts at -1 so that three outcomes can be told apart: -1 if Wake never ran, 0 if it ran
  // before the field was set, and 3 if it ran after.
  int colourAtWake = -1;
  void OnWake() override {
    sawManager = Manager::ins != nullptr;
    colourAtWake = colour;
  }
};

// The colour is assigned after AddComponent has returned, so the value seen in Wake proves that
// waking is held back until the builder is done. The manager is created first and must therefore
// wake first.
TEST_F(Scenes, WakeOrderIsCreationOrderWithFieldsSetFirst) {
  h.RegisterScene("Level_9", [](SceneBuilder& b) {
    b.CreateObject("manager").AddComponent<Manager>();
    b.CreateObject("car").AddComponent<Member>().colour = 3;
  });
  h.LoadScene("Level_9");
  Member* m = world.FindObjectOfType<Member>();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->sawManager);
  EXPECT_EQ(m->colourAtWake, 3);
}

TEST_F(Scenes, UnloadDestroysAtTheEndOfTheFrameAndMovesTheActiveScene) {
  h.LoadScene("Menu");
  h.LoadScene("Level_1", LoadSceneMode::Additive);
  journal.Take();
  EXPECT_TRUE(scenes.UnloadScene("Menu"));
  EXPECT_EQ(scenes.ActiveScene().Name(), "Level_1");
  EXPECT_EQ(scenes.LoadedSceneCount(), 1);
  // The scene list and the active scene change within the call, while the objects keep living
  // until the end of the frame.
  EXPECT_TRUE(journal.lines.empty());
  h.Step();
  EXPECT_TRUE(journal.Has("Menu.Destroy"));
  EXPECT_FALSE(scenes.UnloadScene(scenes.PersistentScene()));
  EXPECT_FALSE(scenes.UnloadScene("Menu"));
}

TEST_F(Scenes, ListenerRemovedByAnEarlierListenerIsNotCalled) {
  // Declared before the first listener, which captures it by reference and reads it when called.
  // By then the second registration has filled in the real id.
  SceneManager::ListenerId second = 0;
  int calls = 0;
  scenes.AddLoadedListener([&](Scene, LoadSceneMode) { scenes.RemoveLoadedListener(second); });
  second = scenes.AddLoadedListener([&](Scene, LoadSceneMode) { ++calls; });
  h.LoadScene("Menu");
  EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace Engine::Testing
