// The headless harness: fixed-delta stepping, the captured log, extensions, scripted input and
// scene files loaded by name from an asset folder.
#include "platform/input/input.h"
#include "platform/reflection/reflect.h"
#include "tests/support/headless_input.h"
#include "tests/support/headless_scene_files.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HarnessTest {

// Counts its frames and the frames in which the pointer went down.
class HarnessCounter : public Engine::Component {
public:
  // The one member described for reflection below, which lets a scene file fill it; the counters
  // start from zero in code.
  std::string label;
  int frames = 0;
  int presses = 0;
  Engine::Vector2 pressedAt;
  void OnFrame() override {
    ++frames;
    if (Engine::Input::PointerPressed()) {
      ++presses;
      pressedAt = Engine::Input::PointerPosition();
    }
  }
  BOOST_DESCRIBE_CLASS(HarnessCounter, (Engine::Component), (label), (), ())
};
PARKLINE_REFLECT_DECLARE(HarnessCounter);
PARKLINE_REGISTER_COMPONENT(HarnessCounter, "HarnessCounter", Engine::Component) {}

} // namespace HarnessTest

namespace Engine::Testing {
namespace {

using HarnessTest::HarnessCounter;

TEST(HeadlessWorldTest, StepsFramesOfTheFixedDeltaAndStopsWhereAsked) {
  // A quarter second is exact in binary, so three frames add up to exactly 0.75 with no rounding
  // drift.
  HeadlessWorld h{HeadlessOptions{.frameDelta = 0.25f}};
  const Clock& clock = h->GetClock();
  h.Step(3);
  EXPECT_EQ(h.Frame(), 3u);
  EXPECT_DOUBLE_EQ(clock.UnscaledTimeAsDouble(), 0.75);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.25f);

  // 0.6 / 0.25 is 2.4, rounded up to 3 frames, which takes the count from 3 to 6.
  h.StepSeconds(0.6f); // whole frames until at least that much has passed
  EXPECT_EQ(h.Frame(), 6u);

  int checks = 0;
  // The condition holds on its first call, so no frame is run and the count stays at 6.
  EXPECT_TRUE(h.StepUntil([&] { return ++checks == 1; })) << "checked before the first frame";
  EXPECT_EQ(h.Frame(), 6u);
  // The condition never holds, so the limit of 4 frames ends the wait with false, at frame 6 + 4 =
  // 10.
  EXPECT_FALSE(h.StepUntil([] { return false; }, 4));
  EXPECT_EQ(h.Frame(), 10u);

  h.StepDelta(1.0f);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 1.0f);
}

TEST(HeadlessWorldTest, CapturesTheLogAndIsTheCurrentWorldWhileItLives) {
  // Declared outside the block so the path can still be checked after the headless world has
  // removed the folder.
  std::filesystem::path temp;
  {
    HeadlessWorld h;
    EXPECT_EQ(World::Current(), &h.GetWorld());
    Log::Warning("seen by the capture");
    EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "seen by the capture"));
    temp = h.TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(std::filesystem::is_directory(temp));
    EXPECT_EQ(h.TempFolder(), temp) << "one folder per headless world";
  }
  EXPECT_EQ(World::Current(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(temp)) << "the temporary folder goes with the headless world";
}

TEST(HeadlessWorldTest, ExtensionsAttachOnceSeeEachFrameAndDetachBeforeTheWorldGoes) {
  struct Recorder : HeadlessExtension {
    std::vector<std::string>* lines;
    explicit Recorder(std::vector<std::string>* l) : lines(l) {}
    void OnAttach(HeadlessWorld& h) override { lines->push_back("attach " + std::to_string(h.Frame())); }
    void OnBeforeFrame(HeadlessWorld& h) override {
      // Frame() counts finished frames, and this runs before the frame does, so 1 is added to name
      // the one about to start.
      lines->push_back("frame " + std::to_string(h.Frame() + 1));
    }
    void OnDetach(HeadlessWorld& h) override {
      // An object count of 1 here proves that the world and its object are still alive when
      // extensions detach.
      lines->push_back(std::string("detach, objects ") + std::to_string(h->ObjectCount()));
    }
  };
  // Must outlive the headless world, because the detach line is written while that world is being
  // destroyed.
  std::vector<std::string> lines;
  {
    HeadlessWorld h;
    h->CreateObject("still here");
    Recorder& first = h.Use<Recorder>(&lines);
    // A second Use of the same type returns the attached extension and makes no new one, which is
    // why the lines below hold a single "attach 0".
    EXPECT_EQ(&h.Use<Recorder>(&lines), &first);
    EXPECT_EQ(h.Find<Recorder>(), &first);
    EXPECT_EQ(h.Find<HeadlessInput>(), nullptr);
    h.Step(2);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"attach 0", "frame 1", "frame 2", "detach, objects 1"}));
}

TEST(HeadlessWorldTest, InjectedPointerAndKeysReachTheInputQueriesFrameByFrame) {
  HeadlessWorld h;
  HarnessCounter& counter = h->CreateObject("counter").AddComponent<HarnessCounter>();
  InputInjector& input = h.Use<HeadlessInput>().Injector();
  // One tap is spread over frames: the pointer goes down in the next frame and is released in the
  // one after. The key tap queued below follows the same course.
  input.Tap({540, 960});
  input.KeyTap(KeyCode::Escape);
  h.Step();
  EXPECT_EQ(counter.presses, 1);
  EXPECT_EQ(counter.pressedAt, Vector2(540, 960));
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_TRUE(Input::BackPressed());
  h.Step();
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_TRUE(Input::BackReleased());
  h.Step();
  EXPECT_FALSE(Input::AnyKeyHeld());
  // Still 1 after three frames: holding and releasing do not count as further presses.
  EXPECT_EQ(counter.presses, 1);
}

TEST(HeadlessWorldTest, LoadsSceneFilesByNameAndStepsThem) {
  Reflection::Register<HarnessCounter>();
  // Taken before any headless world changes the asset root, to compare with once the block has
  // ended.
  const std::filesystem::path before = Assets::Root();
  {
    HeadlessWorld h;
    h.Use<HeadlessSceneFiles>(std::filesystem::path(PARKLINE_SOURCE_DIR) / "tests/harness/data");
    InputInjector& input = h.Use<HeadlessInput>().Injector();
    ASSERT_TRUE(h.LoadScene("Yard"));
    SceneObject* counterObject = h->Find("Yard/Counter");
    ASSERT_NE(counterObject, nullptr);
    HarnessCounter* counter = counterObject->GetComponent<HarnessCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->label, "yard");
    // Queued before stepping, so the press falls in the first of the five frames and is counted
    // once.
    input.Tap({10, 20});
    h.Step(5);
    EXPECT_EQ(counter->frames, 5);
    EXPECT_EQ(counter->presses, 1);
    // A scene that cannot be found is reported by a false result and a logged error holding its
    // name, not by an exception.
    EXPECT_FALSE(h.LoadScene("Nowhere"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Nowhere"));
  }
  EXPECT_EQ(Assets::Root(), before) << "the asset root is put back";

  HeadlessWorld project;
  // With no folder given, the extension falls back to the project's own assets.
  project.Use<HeadlessSceneFiles>();
  EXPECT_EQ(Assets::Root(), std::filesystem::path(PARKLINE_SOURCE_DIR) / "assets");
  EXPECT_TRUE(project->Scenes().HasScene("Level_1")) << "the project's own scenes are found by name";
}

} // namespace
} // namespace Engine::Testing
