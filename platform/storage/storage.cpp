/*
 * Decides where the game's data and assets live and turns relative asset names into paths inside
 * the streaming folder. One mutex-guarded settings object holds the overrides; an empty override
 * falls back to the environment or to the assets root. Reading a streaming asset goes through
 * ResolveInside first, and a refused path is logged without touching the disk.
 */
#include "platform/storage/storage.h"

#include "platform/core/log.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Engine::Storage {

namespace {

struct Settings {
  std::mutex mutex;
  std::string persistentOverride;
  std::string createdPersistent; // the folder last made sure of, so it is created once
  std::string streamingOverride;
  std::string assetsRoot = "assets";
  std::atomic<std::uint64_t> assetsRootVersion{0};
};

Settings& GetSettings() {
  static Settings* settings = new Settings(); // never destroyed: used during static teardown
  return *settings;
}

// An empty variable counts the same as an unset one, so callers test just for "".
std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  // The strings of entry live in this buffer, so it must last until pw_dir has been copied into
  // the returned string. A user without a record gives 0 with found left null, which is why both
  // are tested.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return ".";
}

std::string DefaultPersistentPath() {
  std::string dir = EnvOrEmpty("PARKLINE_DATA_DIR");
  if (!dir.empty()) return dir;
  // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
  std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/parkline";
  return HomeFolder() + "/.local/share/parkline";
}

} // namespace

std::string PersistentDataPath() {
  Settings& s = GetSettings();
  std::lock_guard lock(s.mutex);
  std::string path = s.persistentOverride.empty() ? DefaultPersistentPath() : s.persistentOverride;
  // The folder is checked on each call, so one deleted during the run is made again. A failed
  // creation leaves createdPersistent as it was, and the next call tries once more.
  if (path != s.createdPersistent || !Files::IsDirectory(path)) {
    if (Files::CreateDirectory(path)) s.createdPersistent = path;
  }
  return path;
}

void SetPersistentDataPath(std::string path) {
  Settings& s = GetSettings();
  std::lock_guard lock(s.mutex);
  s.persistentOverride = std::move(path);
}

std::string AssetsRoot() {
  Settings& s = GetSettings();
  std::lock_guard lock(s.mutex);
  return s.assetsRoot;
}

void SetAssetsRoot(std::string path) {
  if (path.empty()) path = "assets";
  Settings& s = GetSettings();
  std::lock_guard lock(s.mutex);
  // Only a real move counts: the resources' cache is emptied on a change of this count.
  if (path == s.assetsRoot) return;
  s.assetsRoot = std::move(path);
  // Raised after the new root is stored and still under the lock, so a reader that sees the new
  // count gets the new root from AssetsRoot, or a later one.
  s.assetsRootVersion.fetch_add(1, std::memory_order_release);
}

std::uint64_t AssetsRootVersion() { return GetSettings().assetsRootVersion.load(std::memory_order_acquire); }

std::string StreamingAssetsPath() {
  {
    // The inner scope releases the lock before AssetsRoot takes the same mutex, which is not
    // recursive; holding it there would deadlock.
    Settings& s = GetSettings();
    std::lock_guard lock(s.mutex);
    if (!s.streamingOverride.empty()) return s.streamingOverride;
  }
  return AssetsRoot() + "/StreamingAssets";
}

void SetStreamingAssetsPath(std::string path) {
  Settings& s = GetSettings();
  std::lock_guard lock(s.mutex);
  s.streamingOverride = std::move(path);
}

// Works on the text alone. "a/../b" goes through depths 1, 0, 1 and passes; "a/../../b" reaches -1
// and is refused. Empty parts and "." leave the depth alone. The accepted path is joined as given,
// with its ".." still in it.
std::optional<std::string> ResolveInside(std::string_view folder, std::string_view relative) {
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // Walk the components: ".." may only climb back out of a component it entered.
  int depth = 0;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return std::nullopt;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  std::string path(folder);
  // An empty folder gets no slash, since that would turn the relative path into an absolute one.
  if (!path.empty() && path.back() != '/') path += '/';
  path += relative;
  return path;
}

std::optional<Bytes> ReadStreamingAsset(std::string_view relativePath) {
  std::optional<std::string> path = ResolveInside(StreamingAssetsPath(), relativePath);
  if (!path) {
    std::string line = "Rejected a streaming-asset path outside its folder: \"";
    line += relativePath;
    line += '"';
    Log::Error(line);
    return std::nullopt;
  }
  return Files::ReadAllBytes(*path);
}

std::optional<std::string> ReadStreamingAssetText(std::string_view relativePath) {
  std::optional<Bytes> data = ReadStreamingAsset(relativePath);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

} // namespace Engine::Storage
