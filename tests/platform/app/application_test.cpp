/*
 * Drives an application without a window and checks its life cycle: start, frames, focus,
 * resizing, quitting and what reaches the preferences file. Each test makes its settings with
 * Headless(), calls Start() first, then either lets Run() loop or steps single frames with
 * Frame(). Where notices matter, a Witness in the application's world writes them to the fixture's
 * list, so both their order and their number can be compared. Preferences and screen size are
 * process-wide, so the fixture gives storage a folder of its own and resets the screen after each
 * test.
 */
#include "platform/app/application.h"

#include "platform/audio/audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "platform/storage/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace Engine {
namespace {

// Writes down the application notices it gets.
class Witness : public Component {
public:
  // Not owned, and used without a null check: it must be set before the first notice arrives,
  // which AddWitness does right after adding the component.
  std::vector<std::string>* log = nullptr;
  // 0 means this component never asks for the quit.
  int quitAtFrame = 0;
  void OnAppPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
  void OnAppQuit() override { log->push_back("quit"); }
  void OnFrame() override {
    if (quitAtFrame > 0 && GetWorld().GetClock().FrameCount() == std::uint64_t(quitAtFrame))
      GetWorld().Quit();
  }
};

// A file that cannot be opened gives an empty text, so a search in it fails the test instead of
// stopping it.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ApplicationTest : public ::testing::Test {
protected:
  // The process-wide preferences live in a folder of this test binary (made at the first use).
  static void SetUpTestSuite() {
    // The process id keeps two runs at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("parkline_app_" + std::to_string(::getpid()));
    Storage::SetPersistentDataPath(folder.string());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder); }
  void TearDown() override { Screen::Reset(); }

  // With 0 frames there is no limit, and the test decides how often to call Frame(). Time advances
  // 0.05 s a frame whatever the real clock says, so 10 frames make 0.5 s.
  AppSettings Headless(std::uint64_t frames = 0) {
    AppSettings s;
    s.headless = true;
    s.frameLimit = frames;
    s.fixedDelta = 0.05f;
    s.window.width = 300;
    s.window.height = 700;
    return s;
  }
  Witness& AddWitness(Application& app) {
    auto& w = app.GetWorld().CreateObject("Witness").AddComponent<Witness>();
    w.log = &notices;
    return w;
  }

  static inline std::filesystem::path folder;
  std::vector<std::string> notices;
};

TEST_F(ApplicationTest, HeadlessStepsTheFixedDeltaForTheFrameLimit) {
  Application app(Headless(10));
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(Screen::Width(), 300);
  EXPECT_EQ(Screen::Height(), 700);
  AddWitness(app);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.GetWorld().GetClock().FrameCount(), 10u);
  EXPECT_NEAR(app.GetWorld().GetClock().UnscaledTime(), 0.5f, 1e-4);
  EXPECT_EQ(notices, std::vector<std::string>{"quit"});
  EXPECT_EQ(app.Stats().frames, 10u);
  EXPECT_FALSE(app.Frame()); // finished: no more frames
}

TEST_F(ApplicationTest, FocusPausesAndResumesOncePerChange) {
  Application app(Headless());
  ASSERT_TRUE(app.Start());
  AddWitness(app);
  app.FocusChanged(false);
  app.FocusChanged(false); // a repeated loss is no new pause
  app.FocusChanged(true);
  app.FocusChanged(true);
  EXPECT_EQ(notices, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(ApplicationTest, QuittingEndsTheLoopAndSavesThePreferences) {
  Application app(Headless(1000));
  ASSERT_TRUE(app.Start());
  // The limit of 1000 is only a backstop: if the quit were ignored, the loop would still end and
  // the frame count would show it.
  AddWitness(app).quitAtFrame = 3;
  Preferences::Default().Set("app_test_key", "kept");
  app.Run();
  EXPECT_EQ(app.GetWorld().GetClock().FrameCount(), 3u);
  EXPECT_EQ(notices, std::vector<std::string>{"quit"});
  EXPECT_FALSE(Preferences::Default().HasPendingChanges());
  EXPECT_NE(ReadAll(Preferences::Default().FilePath()).find("app_test_key"), std::string::npos);
}

TEST_F(ApplicationTest, EveryFrameFlushesThePreferences) {
  Application app(Headless());
  ASSERT_TRUE(app.Start());
  int frame = 0;
  app.OnFrameDone([&frame](Application&) { ++frame; });
  Preferences::Default().Set("flushed_key", "1");
  ASSERT_TRUE(app.Frame());
  // Neither Run() nor a quit has happened yet, so the write belongs to the frame itself.
  EXPECT_FALSE(Preferences::Default().HasPendingChanges());
  EXPECT_NE(ReadAll(Preferences::Default().FilePath()).find("flushed_key"), std::string::npos);
  EXPECT_EQ(frame, 1);
  app.RequestQuit();
  EXPECT_FALSE(app.Frame());
}

TEST_F(ApplicationTest, HeadlessPlaysThroughTheNullAudioAndHasNoScreenshot) {
  Application app(Headless());
  ASSERT_TRUE(app.Start());
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(&Audio::Backend()), nullptr);
  EXPECT_EQ(app.Renderer(), nullptr);
  LogCapture log;
  EXPECT_FALSE(app.ScreenshotAndQuit("never.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot"));
}

TEST_F(ApplicationTest, ScriptedInputReachesTheFrame) {
  Application app(Headless());
  ASSERT_TRUE(app.Start());
  // Injected before the frame, because the frame is what turns it into the state that Input
  // reports.
  app.Injector().PointerDown({10, 20});
  ASSERT_TRUE(app.Frame());
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_EQ(Input::PointerPosition(), Vector2(10, 20));
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST_F(ApplicationTest, TheScreenFollowsTheWindowAndIgnoresMinimising) {
  Application app(Headless());
  ASSERT_TRUE(app.Start());
  int heard = 0;
  // Connected after Start(), so the initial 300 x 700 is not counted; the single call heard below
  // is the one for 1280 x 720.
  auto connection = Screen::OnSizeChanged([&heard](int, int) { ++heard; });
  app.Resized(1280, 720);
  EXPECT_EQ(Screen::Width(), 1280);
  EXPECT_EQ(Screen::Height(), 720);
  app.Resized(0, 0); // minimised: keep the last real size
  EXPECT_EQ(Screen::Width(), 1280);
  EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST_F(ApplicationTest, AThrowingFrameCallbackIsLoggedAndTheLoopGoesOn) {
  Application app(Headless(3));
  ASSERT_TRUE(app.Start());
  int calls = 0;
  app.OnFrameDone([&calls](Application&) {
    ++calls;
    throw std::runtime_error("driver failed");
  });
  LogCapture log;
  EXPECT_EQ(app.Run(), 0);
  // One call for each of the three frames: a callback that throws stays registered.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "driver failed"));
}

} // namespace
} // namespace Engine
