/*
 * Each message becomes one "[Level] text" line on stderr and is then handed to the registered
 * sinks, on the thread that logged it. The level helpers all go through Write, which reads one
 * shared registry: a mutex guards the sink list and the id counter, while the console switch is an
 * atomic read without the lock. LogCapture is itself a client of that registry, adding a sink that
 * stores lines in its own state under a second mutex.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace Engine {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
  case LogLevel::Info: return "Info";
  case LogLevel::Warning: return "Warning";
  case LogLevel::Error: return "Error";
  case LogLevel::Exception: return "Exception";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "?";
}

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<Log::SinkId, std::shared_ptr<Log::Sink>>> sinks;
  // Advanced under the mutex and not reused after a removal, so an old id can't remove a newer
  // sink.
  Log::SinkId nextId = 1;
  std::atomic<bool> console{true};
};

Registry& GetRegistry() {
  static Registry* registry = new Registry(); // never destroyed: logging may happen during static teardown
  return *registry;
}

} // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
  Registry& r = GetRegistry();
  if (r.console.load(std::memory_order_relaxed)) {
    std::string line;
    // The longest decoration is 13 characters: "[", "Exception", "] " and the newline, so 16 spare
    // avoids a second allocation.
    line.reserve(message.size() + 16);
    line += '[';
    line += LogLevelName(level);
    line += "] ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  // Sinks are called from this copy after the lock is released, because a sink that logs, adds or
  // removes sinks would otherwise deadlock on the non-recursive mutex. The shared_ptr keeps a
  // sink's function object alive if it is removed meanwhile; it may still get this line.
  std::vector<std::shared_ptr<Sink>> sinks;
  {
    std::lock_guard lock(r.mutex);
    if (r.sinks.empty()) return;
    sinks.reserve(r.sinks.size());
    for (auto& entry : r.sinks) sinks.push_back(entry.second);
  }
  // Logging runs inside the exception border's handlers, so a sink that throws must stop here.
  for (auto& sink : sinks) {
    try {
      (*sink)(level, message);
    } catch (...) {
      // Written straight to stderr, since going through Write would call the throwing sink again.
      // The size minus one leaves out the terminating null.
      static constexpr char note[] = "[Error] a log sink threw; the line was not delivered to it\n";
      if (r.console.load(std::memory_order_relaxed)) std::fwrite(note, 1, sizeof(note) - 1, stderr);
    }
  }
}

void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }
void Exception(const std::exception& e) { Write(LogLevel::Exception, e.what()); }
void Exception(std::string_view message) { Write(LogLevel::Exception, message); }

SinkId AddSink(Sink sink) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  SinkId id = r.nextId++;
  r.sinks.emplace_back(id, std::make_shared<Sink>(std::move(sink)));
  return id;
}

void RemoveSink(SinkId id) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // An unknown or already removed id matches nothing and is ignored.
  std::erase_if(r.sinks, [id](const auto& entry) { return entry.first == id; });
}

void SetConsoleEnabled(bool enabled) { GetRegistry().console.store(enabled); }

} // namespace Log

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

LogCapture::LogCapture(bool silenceConsole) : state_(new State()), restoreConsole_(false) {
  if (silenceConsole) {
    // Remembers whether the console was on. With nested captures the inner one reads false, so its
    // end leaves the console off until the outer one ends.
    restoreConsole_ = GetRegistry().console.exchange(false);
  }
  State* s = state_;
  id_ = Log::AddSink([s](LogLevel level, std::string_view message) {
    std::lock_guard lock(s->mutex);
    s->lines.push_back({level, std::string(message)});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
  if (restoreConsole_) GetRegistry().console.store(true);
  delete state_;
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(state_->mutex);
  return state_->lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& line : state_->lines)
    if (line.Level == level && line.Message.find(text) != std::string::npos) return true;
  return false;
}

// An empty text matches as soon as one line has been captured.
bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& line : state_->lines)
    if (line.Message.find(text) != std::string::npos) return true;
  return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  std::size_t n = 0;
  for (auto& line : state_->lines)
    if (line.Level == level) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

} // namespace Engine
