/*
 * Checks that log lines reach captures and sinks while these are registered, and stop reaching
 * them afterwards. LogCapture does this by lifetime, sinks by the token that AddSink returns. The
 * log is shared by the process, so a test has to remove what it adds.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
  // Created after the block, so it must hold "third" alone.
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

TEST(LogSinks, EverySinkGetsEachLineUntilRemovedAndAThrowingOneStopsNothing) {
  Engine::LogCapture quiet;
  std::vector<std::string> first, second;
  const auto a = Engine::Log::AddSink([&](Engine::LogLevel, std::string_view m) { first.emplace_back(m); });
  // Sits between two working sinks, so its exception would cut off the later one if the log let it
  // escape.
  const auto bad =
      Engine::Log::AddSink([](Engine::LogLevel, std::string_view) { throw std::runtime_error("x"); });
  const auto b = Engine::Log::AddSink([&](Engine::LogLevel level, std::string_view m) {
    second.push_back(std::string(Engine::LogLevelName(level)) + ":" + std::string(m));
  });
  EXPECT_NO_THROW(Engine::Log::Warning("one"));
  Engine::Log::RemoveSink(a);
  Engine::Log::Error("two");
  // These sinks refer to local vectors and must be gone before the test returns.
  Engine::Log::RemoveSink(bad);
  Engine::Log::RemoveSink(b);
  Engine::Log::Info("three");
  EXPECT_EQ(first, std::vector<std::string>{"one"});
  EXPECT_EQ(second, (std::vector<std::string>{"Warning:one", "Error:two"}));
  // The capture was there throughout and saw all three lines.
  EXPECT_EQ(quiet.Lines().size(), 3u);
}

TEST(LogSinks, LinesFromSeveralThreadsAreAllRecorded) {
  Engine::LogCapture capture;
  constexpr int threads = 4, lines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < lines; ++i) Engine::Log::Info("thread " + std::to_string(t));
    });
  // Joining first makes the count final: 4 threads times 200 lines is 800.
  for (auto& w : writers) w.join();
  EXPECT_EQ(capture.Count(Engine::LogLevel::Info), std::size_t(threads * lines));
}

} // namespace
