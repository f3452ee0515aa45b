#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogCapture, RecordsLinesWhileAliveOnly) {
  {
    Engine::LogCapture capture;
    Engine::Log::Info("first");
    Engine::Log::Error("second");
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "first"));
    EXPECT_FALSE(capture.Contains(Engine::LogLevel::Info, "second"));
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1u);
  }
  Engine::LogCapture later;
  Engine::Log::Warning("third");
  ASSERT_EQ(later.Lines().size(), 1u);
  EXPECT_EQ(later.Lines()[0].Message, "third");
}

TEST(LogCapture, ExceptionLevelCarriesWhat) {
  Engine::LogCapture capture;
  Engine::Log::Exception(std::runtime_error("boom"));
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Exception, "boom"));
}

} // namespace
