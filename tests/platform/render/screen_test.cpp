/*
 * Checks the process-wide Screen: which sizes it accepts, whom it tells about a change and how the
 * safe area follows the size. Because the state is static, the fixture resets it before and after
 * a test. Listeners live as long as the Connection that OnSizeChanged returns, so the tests keep
 * it in a local variable.
 */
#include "platform/render/screen.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {
namespace {

class ScreenTest : public ::testing::Test {
protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, SizeChangeIsNoticedOnlyWhenTheSizeDiffers) {
  std::vector<std::pair<int, int>> heard;
  auto connection = Screen::OnSizeChanged([&](int w, int h) {
    // Listeners see the new size already stored.
    EXPECT_EQ(Screen::Width(), w);
    EXPECT_EQ(Screen::Height(), h);
    heard.emplace_back(w, h);
  });
  Screen::SetSize(1080, 1920); // the default: no change
  Screen::SetSize(1440, 1080);
  Screen::SetSize(1440, 1080);
  // One pixel in one dimension is enough to count as a change.
  Screen::SetSize(1440, 1081);
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1440, 1080}, {1440, 1081}}));

  connection.Disconnect();
  Screen::SetSize(10, 10);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ScreenTest, ConnectionEndsWithItsScope) {
  int heard = 0;
  {
    auto connection = Screen::OnSizeChanged([&](int, int) { ++heard; });
    Screen::SetSize(100, 100);
    auto moved = std::move(connection);
    // The move hands the subscription over: the source is disconnected while the listener still
    // hears the next size.
    EXPECT_FALSE(connection.Connected());
    Screen::SetSize(200, 100);
  }
  Screen::SetSize(300, 100);
  // 100x100 and 200x100 were heard; 300x100 came after the scope had closed.
  EXPECT_EQ(heard, 2);
}

TEST_F(ScreenTest, SizesBelowOnePixelAreRefused) {
  LogCapture log;
  // One side is bad in each pair, and each refusal logs one error.
  const std::pair<int, int> bad[] = {{0, 100}, {100, 0}, {-5, 100}, {100, -1}};
  for (auto [w, h] : bad) Screen::SetSize(w, h);
  EXPECT_EQ(Screen::Width(), Screen::DefaultWidth);
  EXPECT_EQ(Screen::Height(), Screen::DefaultHeight);
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
}

TEST_F(ScreenTest, SafeAreaFollowsTheScreenUntilSet) {
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 1920));
  Screen::SetSize(1125, 2436);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1125, 2436));
  Screen::SetSafeArea({0, 102, 1125, 2202});
  // A safe area set by hand survives a size change; Reset makes it follow the screen again.
  Screen::SetSize(1125, 2437);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 102, 1125, 2202));
  Screen::Reset();
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 1920));
}

TEST_F(ScreenTest, AThrowingListenerDoesNotStopTheOthers) {
  LogCapture log;
  int heard = 0;
  auto a = Screen::OnSizeChanged([](int, int) { throw std::runtime_error("listener broke"); });
  auto b = Screen::OnSizeChanged([&](int, int) { ++heard; });
  Screen::SetSize(640, 480);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "listener broke"));
}

TEST_F(ScreenTest, AListenerMayDisconnectAnotherWhileBeingTold) {
  int heardB = 0;
  // Declared before a, whose listener captures it by reference and must find it alive.
  Screen::Connection b;
  auto a = Screen::OnSizeChanged([&](int, int) { b.Disconnect(); });
  b = Screen::OnSizeChanged([&](int, int) { ++heardB; });
  Screen::SetSize(640, 480);
  EXPECT_EQ(heardB, 0);
}

} // namespace
} // namespace Engine
