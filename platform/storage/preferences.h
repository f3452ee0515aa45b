#pragma once
// The plain key-value preferences store: text values under text keys, kept in memory and
// written to one file in a folder. Changes are written by Flush (the engine calls it once per
// frame, so a burst of changes costs one write) or at once by Save; the destructor flushes.
// Writes are atomic and keep the previous good file as a backup; a torn or corrupt file is
// detected by its checksum and the backup read instead. The stored form is in
// docs/preferences.md. Safe to call from any thread.
//
// After a failed write Flush waits for the next change, or RetryDelay seconds, before it writes
// again, so a store that cannot be written (a folder in place of the file) does not cost a write
// and an fsync every frame; the failure is logged once until a write succeeds.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Engine {

class Preferences {
public:
  // The store kept in folder/fileName (backup: folder/fileName + ".bak"). Loads it now, and
  // removes the temp files that a write killed half-way left behind; the folder is created on
  // the first write.
  explicit Preferences(std::string folder, std::string fileName = "prefs.json");
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The process-wide store, in the persistent data folder as it is at the first call.
  static Preferences& Default();

  bool Has(std::string_view key) const;
  // The value under key; "" when there is none.
  std::string Get(std::string_view key) const;
  void Set(std::string_view key, std::string_view value);
  void Delete(std::string_view key);
  void DeleteAll();

  // Writes the file now. False (and a logged error) when it could not be written; the
  // changes stay pending and the next Flush tries again.
  bool Save();
  // Writes the file when something changed since the last write; true when nothing is pending.
  // After a failure it tries again only once something changed or RetryDelay has passed.
  bool Flush();
  bool HasPendingChanges() const;

  static constexpr double RetryDelay = 5.0; // seconds
  // The clock the retry delay is measured on (the steady clock unless a test sets one).
  using ClockFn = std::function<std::chrono::steady_clock::time_point()>;
  void SetClock(ClockFn clock);

  const std::string& FilePath() const { return path_; }
  const std::string& BackupPath() const { return backupPath_; }

private:
  void Load();
  void RemoveStaleTemps(const std::string& fileName);
  bool WriteLocked();
  void Changed();

  mutable std::mutex mutex_;
  std::string folder_;
  std::string path_;
  std::string backupPath_;
  std::map<std::string, std::string, std::less<>> values_;
  std::string lastGood_; // the content of the last file read or written that passed its check
  bool dirty_ = false;
  bool failing_ = false; // the last write failed; logged once until a write succeeds
  bool changedSinceFailure_ = false;
  std::chrono::steady_clock::time_point retryAt_{};
  ClockFn clock_;
};

} // namespace Engine
