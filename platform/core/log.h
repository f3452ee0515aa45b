#pragma once
// Engine log: four levels, one process-wide sink list. Safe to call from any thread.
// Never log a password, token, card number or a server reply that carries them.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel : std::uint8_t { Info, Warning, Error, Exception };

std::string_view LogLevelName(LogLevel level);

namespace Log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
// An exception caught at a border; the text is the exception's what().
void Exception(const std::exception& e);
void Exception(std::string_view message);
void Write(LogLevel level, std::string_view message);

using Sink = std::function<void(LogLevel, std::string_view)>;
using SinkId = std::uint64_t;

// Adds a sink that receives every line, on the thread that wrote it; returns its id for
// RemoveSink. A sink that throws misses that line and the others still get it.
SinkId AddSink(Sink sink);
void RemoveSink(SinkId id);

// Whether lines also go to stderr (on by default; tests and tools may turn it off).
void SetConsoleEnabled(bool enabled);

} // namespace Log

struct LogLine {
  LogLevel Level;
  std::string Message;
};

// Records every line written while it lives (RAII). Used by tests to read the log.
class LogCapture {
public:
  explicit LogCapture(bool silenceConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Whether a line of that level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  bool Contains(std::string_view text) const;
  std::size_t Count(LogLevel level) const;
  void Clear();

private:
  struct State;
  State* state_;
  Log::SinkId id_;
  bool restoreConsole_;
};

} // namespace Engine
