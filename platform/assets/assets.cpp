/*
 * Turns a resource path and a type into a shared object. Load checks the path, looks in the cache,
 * tries the type's extensions under the asset root, runs the loader and stores the result. One
 * mutex guards the loader table, the cache and the root version they belong to. FindFile, Load and
 * RegisterLoader call EnsureInit first, so the built-in loaders and the asset resolver are in
 * place before the table is used.
 */
#include "platform/assets/assets.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/assets/object_template.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"
#include "platform/reflection/json.h"
#include "platform/reflection/registry.h"
#include "platform/storage/storage.h"

namespace Engine {

PARKLINE_REGISTER_STRUCT(TextAsset, "TextAsset") {}

namespace Assets {

namespace {

struct Entry {
  std::vector<std::string> extensions;
  Loader loader;
};

struct State {
  // Guards the fields below. It is not held while a loader runs: a loader may load further
  // resources through Load, and a std::mutex cannot be locked twice by one thread.
  std::mutex mutex;
  std::uint64_t rootVersion = 0; // the asset root the cache was filled from (Storage's count)
  std::map<const Reflection::TypeInfo*, Entry> loaders;
  // The type is part of the key, so one path loaded as two types gives two entries. Failed loads
  // are not stored.
  std::map<std::pair<std::string, const Reflection::TypeInfo*>, std::shared_ptr<void>, std::less<>> cache;
};

State& GetState() {
  static State* state = new State(); // lives through static teardown
  return *state;
}

// The result is a view into the caller's text, which must outlive it. Texts shorter than three
// bytes are fine, since substr stops at the end.
std::string_view StripBom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// "Prefabs/Cars/Car1R" gives "Car1R"; a path without a slash comes back whole.
std::string LastPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<void> LoadTemplate(const std::filesystem::path& file, std::string_view path) {
  auto text = ReadFile(file);
  // ReadFile has already logged the reason, so only parse errors are logged here.
  if (!text) return nullptr;
  std::string error;
  auto loaded = ObjectTemplate::Parse(*text, std::string(path), &error);
  if (!loaded) Log::Error("Assets: " + file.string() + ": " + error);
  return loaded;
}

std::shared_ptr<void> LoadText(const std::filesystem::path& file, std::string_view path) {
  auto bytes = ReadFile(file);
  if (!bytes) return nullptr;
  return std::make_shared<TextAsset>(LastPart(path), std::move(*bytes));
}

// A data record: the file's JSON object holds the record's fields by name.
std::shared_ptr<void> LoadRecord(const Reflection::TypeInfo& type, const std::filesystem::path& file) {
  auto text = ReadFile(file);
  if (!text) return nullptr;
  std::string error;
  auto json = Reflection::ParseJson(StripBom(*text), &error);
  // Each step below runs only if the one before gave a result, and error carries the reason down
  // to the single log call at the end.
  std::optional<Variant> value;
  if (json && !json->is_object()) error = "a data record must be a JSON object";
  if (json && json->is_object()) value = Reflection::FromJson(*json, &error);
  std::shared_ptr<void> record;
  if (value) {
    record = type.Create();
    // A record that could not be written in full is dropped, so the caller gets a complete one or
    // nullptr.
    if (record && !type.Write(record.get(), *value, &error)) record.reset();
  }
  if (!record) Log::Error("Assets: " + file.string() + " (" + type.Name() + "): " + error);
  return record;
}

void EnsureInit() {
  // The static initializer runs once, even when several threads arrive together; the others wait
  // for it.
  static const bool done = [] {
    State& s = GetState();
    {
      std::lock_guard lock(s.mutex);
      s.loaders.emplace(&Reflection::TypeOf<ObjectTemplate>(), Entry{{".template.json"}, &LoadTemplate});
      s.loaders.emplace(&Reflection::TypeOf<TextAsset>(), Entry{{".txt", ".json", ".bytes"}, &LoadText});
    }
    // Asset references met while reading values go through Load and so share its cache. When the
    // load fails, the value still carries its path and type, with a null pointer.
    Reflection::SetDefaultAssetResolver([](std::string_view path, const Reflection::TypeInfo& type) {
      return AssetValue{std::string(path), Load(path, type), &type};
    });
    return true;
  }();
  (void)done;
}

bool IsRecordType(const Reflection::TypeInfo& type) {
  return type.Kind() == Reflection::TypeKind::Struct && type.CanCreate();
}

} // namespace

std::filesystem::path Root() { return Storage::AssetsRoot(); }

void RegisterLoader(const Reflection::TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
  EnsureInit();
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  // Assignment replaces an earlier entry, built-in ones included. Resources already cached from
  // the old loader stay until they are unloaded.
  s.loaders[&type] = Entry{std::move(extensions), std::move(loader)};
}

bool IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The <= lets a trailing slash show up as an empty last part: for "a/" (size 2) the second round
  // starts at 2, finds an empty part and refuses. For "a" the next start is 2, past the size of 1,
  // and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

bool CheckPath(std::string_view path) {
  if (IsValidPath(path)) return true;
  Log::Error("Assets: refused the resource path \"" + std::string(path) + "\"");
  return false;
}

// Returns copies, so the caller can use them after the lock is gone. A registered entry wins over
// the record fallback. For a record the loader stays empty, which tells Load to use LoadRecord; an
// empty list means the type cannot be loaded.
std::vector<std::string> ExtensionsOf(const Reflection::TypeInfo& type, Loader* loader) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  auto it = s.loaders.find(&type);
  if (it != s.loaders.end()) {
    if (loader) *loader = it->second.loader;
    return it->second.extensions;
  }
  if (IsRecordType(type)) return {".asset.json"};
  return {};
}

std::optional<std::filesystem::path> Locate(std::string_view path,
                                            const std::vector<std::string>& extensions) {
  const std::filesystem::path base = Root() / std::filesystem::path(std::string(path));
  // The first existing file wins: a TextAsset with both a .txt and a .json file is read from the
  // .txt.
  for (const std::string& ext : extensions) {
    std::filesystem::path file = base;
    // Appends to the name instead of replacing an extension, so a dot in the name survives: "v1.2"
    // becomes "v1.2.txt".
    file += ext;
    std::error_code ec;
    // With the error_code overload a file system error counts as "not there" instead of throwing.
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> FindFile(std::string_view path, const Reflection::TypeInfo& type) {
  EnsureInit();
  if (!CheckPath(path)) return std::nullopt;
  // Looks on disk even when the resource is cached. A type without extensions gives nullopt with
  // no log line.
  return Locate(path, ExtensionsOf(type, nullptr));
}

std::shared_ptr<void> Load(std::string_view path, const Reflection::TypeInfo& type) {
  EnsureInit();
  if (!CheckPath(path)) return nullptr;
  State& s = GetState();
  // Read once before the file is located, then compared again before storing, to notice a root
  // that moved in between.
  const std::uint64_t rootVersion = Storage::AssetsRootVersion();
  {
    std::lock_guard lock(s.mutex);
    // What was read under another root is not this root's.
    if (s.rootVersion != rootVersion) {
      s.cache.clear();
      s.rootVersion = rootVersion;
    }
    auto it = s.cache.find(std::make_pair(std::string(path), &type));
    if (it != s.cache.end()) return it->second;
  }
  Loader loader;
  const std::vector<std::string> extensions = ExtensionsOf(type, &loader);
  if (extensions.empty()) {
    Log::Error("Assets: no loader for resources of type " + type.Name() + " (\"" + std::string(path) + "\")");
    return nullptr;
  }
  auto file = Locate(path, extensions);
  // A missing file is not logged here or remembered, so a file added later is found by the next
  // call.
  if (!file) return nullptr;
  std::shared_ptr<void> loaded;
  // Loaders are supplied by other modules; whatever they throw is logged and becomes nullptr.
  try {
    loaded = loader ? loader(*file, path) : LoadRecord(type, *file);
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string_view("unknown exception while loading a resource"));
  }
  if (!loaded) return nullptr;
  // If the root moved but no other Load has run since, the versions still match and the entry is
  // kept under the old version; the next Load then clears it.
  std::lock_guard lock(s.mutex);
  // The root moved while it loaded: handed out, not kept.
  if (s.rootVersion != rootVersion) return loaded;
  // Another thread may have loaded it meanwhile: everyone shares the first.
  auto [it, inserted] = s.cache.emplace(std::make_pair(std::string(path), &type), loaded);
  return it->second;
}

// Removes the path's entries for every type. The path must be spelled as it was when loaded.
void Unload(std::string_view path) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    if (it->first.first == path) {
      it = s.cache.erase(it);
    } else {
      ++it;
    }
  }
}

void ClearCache() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.cache.clear();
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as they are, without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Assets: cannot open " + file.string());
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets a failure flag on out, not on in, so it comes back as an empty string
  // rather than as an error.
  if (in.bad()) {
    Log::Error("Assets: cannot read " + file.string());
    return std::nullopt;
  }
  return std::move(out).str();
}

} // namespace Assets
} // namespace Engine
