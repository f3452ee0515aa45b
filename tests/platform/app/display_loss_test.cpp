// A window that goes away from outside: the display's errors reach the application as a window
// loss (the loop ends after the frame with the quit notice and the save, as after a close), other
// errors are logged and ignored, and a cut connection does the quit work at once.
#include "platform/app/application.h"
#include "platform/app/display_loss.h"

#include "platform/core/log.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "platform/storage/storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

class QuitWitness : public Component {
public:
  std::vector<std::string>* log = nullptr;
  void OnAppQuit() override { log->push_back("quit"); }
};

class DisplayLoss : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder = std::filesystem::temp_directory_path() / ("parkline_display_" + std::to_string(::getpid()));
    Storage::SetPersistentDataPath(folder.string());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

  static AppSettings Settings() {
    AppSettings s;
    s.headless = true;
    s.frameLimit = 1000;
    return s;
  }
  void Watch(Application& app) {
    app.GetWorld().CreateObject("Witness").AddComponent<QuitWitness>().log = &notices;
  }
  // In the file of the process-wide store (made in the folder set when it was first used).
  static bool Saved(const std::string& key) {
    Preferences reread(std::filesystem::path(Preferences::Default().FilePath()).parent_path().string());
    return reread.Has(key);
  }

  static inline std::filesystem::path folder;
  std::vector<std::string> notices;
  LogCapture log;
};

TEST_F(DisplayLoss, AWindowDestroyedFromOutsideEndsTheLoopAsAClose) {
  struct Case {
    const char* name;
    int errorCode;
  };
  for (const Case c : {Case{"BadWindow", 3}, Case{"BadDrawable", 9}}) {
    SCOPED_TRACE(c.name);
    notices.clear();
    log.Clear();
    Application app(Settings());
    ASSERT_TRUE(app.Start());
    Watch(app);
    const std::string key = std::string("before_loss_") + c.name;
    Preferences::Default().Set(key, "kept");
    ASSERT_TRUE(app.Frame());
    Detail::ReportDisplayError(c.errorCode, 72);
    Detail::ReportDisplayError(c.errorCode, 72); // every later request fails the same way
    EXPECT_FALSE(app.Frame());
    EXPECT_EQ(app.GetWorld().GetClock().FrameCount(), 2u);
    EXPECT_EQ(notices, std::vector<std::string>{"quit"});
    EXPECT_TRUE(Saved(key));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the window is gone"));
  }
}

TEST_F(DisplayLoss, AnotherDisplayErrorIsLoggedOnceAndTheGameGoesOn) {
  Application app(Settings());
  ASSERT_TRUE(app.Start());
  Watch(app);
  Detail::ReportDisplayError(8, 1); // BadMatch
  Detail::ReportDisplayError(8, 1);
  EXPECT_TRUE(app.Frame());
  EXPECT_TRUE(app.Frame());
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(DisplayLoss, ALostConnectionDoesTheQuitWorkAtOnce) {
  Application app(Settings());
  ASSERT_TRUE(app.Start());
  Watch(app);
  ASSERT_TRUE(app.Frame());
  Preferences::Default().Set("before_cut", "kept");
  Detail::ReportConnectionLost(false); // the real handler then exits with 0
  EXPECT_EQ(notices, std::vector<std::string>{"quit"});
  EXPECT_TRUE(Saved("before_cut"));
  EXPECT_FALSE(app.Frame()); // nothing more runs
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(DisplayLoss, AfterTheApplicationTheReportsReachNothing) {
  {
    Application app(Settings());
    ASSERT_TRUE(app.Start());
  }
  Detail::ReportDisplayError(3, 1);
  Detail::ReportConnectionLost(false);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

} // namespace
} // namespace Engine
