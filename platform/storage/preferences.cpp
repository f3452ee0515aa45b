/*
 * Keeps text settings in a map and mirrors it to a checksummed JSON file with a backup beside it.
 * Construction clears leftover temp files, then reads the main file, or the backup when the main
 * one is missing or damaged. Setters change the map and mark it dirty; Flush and Save both end in
 * WriteLocked, which encodes the map, saves the last known good bytes as the backup and then
 * replaces the main file. WriteLocked and Changed rely on their caller holding the mutex, while
 * Load runs unlocked because the constructor is its one caller.
 */
#include "platform/storage/preferences.h"

#include "platform/core/log.h"
#include "platform/storage/atomic_write.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include <signal.h>
#include <unistd.h>

#include <boost/json.hpp>

namespace Engine {

namespace {

// The file is one JSON object in a fixed layout, so that the checksum covers the exact bytes
// of the entries object:  PREFIX <8 hex digits of CRC-32(entries)> MIDDLE <entries> SUFFIX
constexpr std::string_view kPrefix = R"({"format":"parkline-prefs","version":1,"crc32":")";
constexpr std::string_view kMiddle = R"(","entries":)";
constexpr std::string_view kSuffix = "}\n";
constexpr unsigned kFileMode = 0600; // the player's own data

// Entry i is byte i after its eight bits have been shifted out, lowest first, so Crc32 needs one
// lookup per byte instead of eight steps.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Starts from all ones and inverts at the end, as standard CRC-32 does: "123456789" gives
// cbf43926. A change to either step would make existing files fail their check.
std::uint32_t Crc32(std::string_view data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Fills from the last digit backwards, which keeps leading zeros: 0x1a2b becomes "00001a2b".
// Decode relies on the fixed width and compares the lower-case digits as text.
std::string Hex8(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return out;
}

using Values = std::map<std::string, std::string, std::less<>>;

// The map iterates in key order and the JSON object keeps insertion order, so equal maps give
// equal bytes; WriteLocked depends on that when it compares content with lastGood_. An empty map
// still gives 72 bytes around "{}", so encoded content is never empty.
std::string Encode(const Values& values) {
  boost::json::object entries;
  entries.reserve(values.size());
  for (const auto& [key, value] : values) entries.emplace(key, value);
  std::string body = boost::json::serialize(entries);
  std::string out;
  out.reserve(kPrefix.size() + 8 + kMiddle.size() + body.size() + kSuffix.size());
  out += kPrefix;
  out += Hex8(Crc32(body));
  out += kMiddle;
  out += body;
  out += kSuffix;
  return out;
}

// The entries of a file's content, or nullopt with the reason.
std::optional<Values> Decode(std::string_view content, std::string& reason) {
  // 48 + 8 + 12 + 2 = 70 bytes surround the entries, with the checksum at offset 48 and the
  // entries at 68. The length test comes first so that the substr calls after it stay in range.
  std::size_t fixed = kPrefix.size() + 8 + kMiddle.size() + kSuffix.size();
  if (content.size() < fixed || content.substr(0, kPrefix.size()) != kPrefix ||
      content.substr(kPrefix.size() + 8, kMiddle.size()) != kMiddle ||
      content.substr(content.size() - kSuffix.size()) != kSuffix) {
    reason = "not a preferences file, or cut short";
    return std::nullopt;
  }
  std::string_view crc = content.substr(kPrefix.size(), 8);
  std::string_view body = content.substr(kPrefix.size() + 8 + kMiddle.size(), content.size() - fixed);
  // Compared before parsing and over the raw bytes, so even an added space inside the entries is
  // refused.
  if (crc != Hex8(Crc32(body))) {
    reason = "checksum mismatch";
    return std::nullopt;
  }
  boost::json::parse_options options;
  options.allow_invalid_utf8 = true; // values are stored byte for byte as they were set
  boost::system::error_code ec;
  boost::json::value parsed = boost::json::parse(boost::json::string_view(body.data(), body.size()), ec,
                                                 boost::json::storage_ptr(), options);
  if (ec || !parsed.is_object()) {
    reason = "entries are not a JSON object";
    return std::nullopt;
  }
  Values values;
  for (const auto& member : parsed.get_object()) {
    if (!member.value().is_string()) {
      reason = "an entry is not text";
      return std::nullopt;
    }
    const boost::json::string& text = member.value().get_string();
    values.emplace(std::string(member.key()), std::string(text.data(), text.size()));
  }
  return values;
}

enum class ReadState { Missing, Good, Bad };

// content is filled whenever the file could be read, even if decoding then failed, so that Load
// can keep the damaged bytes.
struct ReadResult {
  ReadState state = ReadState::Missing;
  std::string content;
  std::string reason;
  Values values;
};

ReadResult ReadStore(const std::string& path) {
  ReadResult result;
  if (!Files::Exists(path)) return result;
  std::optional<Bytes> bytes = Files::ReadAllBytes(path); // logs why it could not be read
  result.state = ReadState::Bad;
  if (!bytes) {
    result.reason = "unreadable";
    return result;
  }
  result.content.assign(bytes->begin(), bytes->end());
  std::optional<Values> values = Decode(result.content, result.reason);
  if (values) {
    result.state = ReadState::Good;
    result.values = std::move(*values);
  }
  return result;
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

Preferences::Preferences(std::string folder, std::string fileName) : folder_(std::move(folder)) {
  path_ = folder_.empty() || folder_.back() == '/' ? folder_ + fileName : folder_ + "/" + fileName;
  backupPath_ = path_ + ".bak";
  RemoveStaleTemps(fileName);
  Load();
}

namespace {

// The writer's process id in a temp name "<file>.tmp.<pid>.<n>" (the part after prefix).
std::optional<long> WriterOf(std::string_view rest) {
  // "1234.7" gives 1234. No dot, a leading dot or stray characters as in "12x.7" give nullopt, and
  // the caller then leaves the file alone.
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  long pid = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
  if (ec != std::errc() || end != rest.data() + dot || pid <= 0) return std::nullopt;
  return pid;
}

} // namespace

void Preferences::RemoveStaleTemps(const std::string& fileName) {
  if (!folder_.empty() && !Files::IsDirectory(folder_)) return;
  const std::string folder = folder_.empty() ? "." : folder_;
  const std::optional<std::vector<std::string>> names = Files::List(folder);
  if (!names) return;
  const std::string prefixes[] = {fileName + ".tmp.", fileName + ".bak.tmp."};
  for (const std::string& name : *names)
    for (const std::string& prefix : prefixes) {
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      // Left alone while its writer may still be at it: this process (another store on the same
      // folder) or another one that is alive.
      const std::optional<long> pid = WriterOf(std::string_view(name).substr(prefix.size()));
      if (!pid) continue;
      // Signal 0 delivers nothing and just tests whether the process exists. EPERM means it exists
      // but may not be signalled; errno is read only after kill has failed, so it belongs to that
      // call.
      if (*pid == long(::getpid()) || ::kill(pid_t(*pid), 0) == 0 || errno == EPERM) continue;
      const std::string path =
          folder_.empty() || folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
      if (Files::IsFile(path)) Files::Delete(path);
    }
}

void Preferences::SetClock(ClockFn clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

// Caller holds mutex_. The second flag lets Flush skip the retry delay after a new change.
void Preferences::Changed() {
  dirty_ = true;
  changedSinceFailure_ = true;
}

Preferences::~Preferences() {
  try {
    Flush();
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

Preferences& Preferences::Default() {
  static Preferences instance(Storage::PersistentDataPath());
  return instance;
}

// A good main file ends the search without reading the backup. When neither file is usable,
// values_ and lastGood_ stay empty and dirty_ stays false, so Flush writes nothing until the first
// change.
void Preferences::Load() {
  ReadResult main = ReadStore(path_);
  if (main.state == ReadState::Good) {
    values_ = std::move(main.values);
    lastGood_ = std::move(main.content);
    return;
  }
  ReadResult backup = ReadStore(backupPath_);
  if (main.state == ReadState::Bad) {
    // Keep the damaged file for inspection before a later write replaces it.
    std::string keptPath = path_ + ".corrupt";
    bool kept =
        !main.content.empty() && Files::Detail::AtomicWrite(keptPath, AsBytes(main.content), kFileMode) == 0;
    std::string line = "Preferences file \"" + path_ + "\" is damaged (" + main.reason + ")";
    if (kept) line += ", kept as \"" + keptPath + "\"";
    if (backup.state == ReadState::Good) {
      line += "; using the last good copy \"" + backupPath_ + "\"";
    } else if (backup.state == ReadState::Missing) {
      line += "; there is no backup, so the preferences start empty";
    } else {
      line += "; its backup \"" + backupPath_ + "\" is damaged too (" + backup.reason +
              "), so the preferences start empty";
    }
    Log::Error(line);
  } else if (backup.state == ReadState::Good) {
    // A crash between the two renames of a write, or the file was removed by hand.
    Log::Warning("Preferences file \"" + path_ + "\" is missing; using the last good copy \"" + backupPath_ +
                 "\"");
  } else if (backup.state == ReadState::Bad) {
    Log::Error("Preferences file \"" + path_ + "\" is missing and its backup \"" + backupPath_ +
               "\" is damaged (" + backup.reason + "), so the preferences start empty");
  }
  if (backup.state == ReadState::Good) {
    values_ = std::move(backup.values);
    // These are the backup's bytes, not the damaged main file's, so the next write cannot push bad
    // content into the backup.
    lastGood_ = std::move(backup.content);
    dirty_ = true; // puts the main file back on the next flush
  }
}

bool Preferences::Has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

// Returns a copy, which stays valid once the lock is released. An absent key and a stored empty
// text look the same here; Has tells them apart.
std::string Preferences::Get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

// An equal value returns before Changed, so setting the same thing every frame causes no write.
void Preferences::Set(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else if (it->second != value) {
    it->second.assign(value);
  } else {
    return;
  }
  Changed();
}

void Preferences::Delete(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Changed();
}

void Preferences::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return;
  values_.clear();
  Changed();
}

bool Preferences::Save() {
  std::lock_guard lock(mutex_);
  failing_ = false; // an explicit save always reports its failure
  return WriteLocked();
}

bool Preferences::Flush() {
  std::lock_guard lock(mutex_);
  if (!dirty_) return true;
  // A failure at 100 s sets retryAt_ to 105 s: without a change, a Flush at 103 s returns false
  // and leaves the disk alone, and one at 105 s writes again. A change ends the wait at once.
  if (failing_ && !changedSinceFailure_) {
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    if (now < retryAt_) return false;
  }
  return WriteLocked();
}

bool Preferences::HasPendingChanges() const {
  std::lock_guard lock(mutex_);
  return dirty_;
}

// Caller holds mutex_, which stays locked through the disk work, so other threads' calls wait for
// it. Folder, backup and main file are handled in that order, and the first error stops the rest.
bool Preferences::WriteLocked() {
  std::string content = Encode(values_);
  int error = 0;
  const std::string* failedPath = &folder_;
  if (!folder_.empty() && !Files::IsDirectory(folder_) && !Files::CreateDirectory(folder_)) {
    error = ENOENT;
  }
  // The file being replaced becomes the backup first, so that a write torn by a crash or a
  // damaged disk block still leaves one good copy. An unchanged content keeps the backup.
  if (error == 0 && !lastGood_.empty() && lastGood_ != content) {
    error = Files::Detail::AtomicWrite(backupPath_, AsBytes(lastGood_), kFileMode);
    failedPath = &backupPath_;
  }
  if (error == 0) {
    error = Files::Detail::AtomicWrite(path_, AsBytes(content), kFileMode);
    failedPath = &path_;
  }
  if (error != 0) {
    // Once per run of failures; Flush tries again on the next change or after the delay.
    if (!failing_) {
      Log::Error("Could not save the preferences to \"" + *failedPath + "\": " + std::strerror(error) +
                 "; the changes are kept in memory and saved again later");
    }
    failing_ = true;
    changedSinceFailure_ = false;
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    retryAt_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(RetryDelay));
    return false;
  }
  // Moved on only once the main file is in place. If the backup succeeded but the main write
  // failed, lastGood_ still holds the old content and the next attempt can repeat both steps.
  lastGood_ = std::move(content);
  dirty_ = false;
  failing_ = false;
  return true;
}

} // namespace Engine
