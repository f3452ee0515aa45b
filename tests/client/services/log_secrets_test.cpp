// Every log line of the whole client suite, scanned for the account tests' passwords, tokens and
// card data once all tests have run.
#include "platform/core/log.h"
#include "tests/client/services/account_secrets.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace ClientTest {
namespace {

class LogSecretsScan : public ::testing::Environment {
public:
  void SetUp() override {
    sink_ = Engine::Log::AddSink([this](Engine::LogLevel, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  void TearDown() override {
    Engine::Log::RemoveSink(sink_);
    std::lock_guard lock(mutex_);
    EXPECT_FALSE(lines_.empty()); // the sink saw the suite
    for (const std::string& line : lines_)
      for (std::string_view secret : Secrets::kAll)
        EXPECT_EQ(line.find(secret), std::string::npos) << "a log line holds a secret: " << line;
  }

private:
  Engine::Log::SinkId sink_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new LogSecretsScan);

} // namespace
} // namespace ClientTest
