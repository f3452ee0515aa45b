/*
 * Finds a key record by name and hands out its two texts, by default from a JSON file in the
 * assets. RequireKeyRecord calls LoadKeyRecord, which uses the installed loader or else
 * LoadKeyRecordFromAssets; that one checks the name, reads the file and parses it. The loader slot
 * is the shared state, guarded by its mutex.
 */
#include "library/security/key_records.h"

#include "library/json/json_exception.h"
#include "library/json/json_node.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"

#include <mutex>

namespace VelPlugin::Security {

namespace {

struct LoaderSlot {
  std::mutex mutex;
  KeyRecordLoader loader;
};

LoaderSlot& Slot() {
  static LoaderSlot* slot = new LoaderSlot(); // never destroyed: used during static teardown
  return *slot;
}

} // namespace

KeyRecord RequireKeyRecord(std::string_view name) {
  std::optional<KeyRecord> record;
  try {
    // An installed loader may throw its own exception types; they are rewrapped so that callers
    // meet SecurityException.
    record = LoadKeyRecord(name);
  } catch (const std::exception& e) {
    throw SecurityException("key record \"" + std::string(name) + "\" could not be loaded: " + e.what());
  }
  if (!record) throw SecurityException("key record \"" + std::string(name) + "\" could not be loaded");
  return std::move(*record);
}

void SetKeyRecordLoader(KeyRecordLoader loader) {
  LoaderSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.loader = std::move(loader);
}

std::optional<KeyRecord> LoadKeyRecord(std::string_view name) {
  KeyRecordLoader loader;
  {
    LoaderSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // The loader is copied under the lock and called after its release. A loader may therefore
    // call SetKeyRecordLoader without deadlock, and slow file reads do not block other threads.
    loader = slot.loader;
  }
  return loader ? loader(name) : LoadKeyRecordFromAssets(name);
}

bool IsRecordName(std::string_view name) {
  // The length 3 is given explicitly because the set contains a NUL, at which a plain C string
  // would end.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    Engine::Log::Error("Key record name \"" + std::string(name) + "\" is not a plain resource name");
    return false;
  }
  return true;
}

std::optional<KeyRecord> ParseKeyRecord(std::string_view json, std::string_view where) {
  namespace Json = VelPlugin::Data::Json;
  Json::JObjectPtr object;
  try {
    object = Json::JObject::Parse(json);
  } catch (const Json::JsonException&) {
    // The reader's message can quote the record's text: not logged.
  }
  // After a failed parse both tokens are null, so malformed JSON and a wrong shape share the error
  // below.
  Json::JTokenPtr key = object ? (*object)["key"] : Json::JTokenPtr();
  Json::JTokenPtr iv = object ? (*object)["iv"] : Json::JTokenPtr();
  if (!key || !iv || !key->IsString() || !iv->IsString()) {
    Engine::Log::Error("Key record \"" + std::string(where) +
                       "\" is not a JSON object with the texts \"key\" and \"iv\"");
    return std::nullopt;
  }
  return KeyRecord{key->OptString(), iv->OptString()};
}

std::optional<KeyRecord> LoadKeyRecordFromAssets(std::string_view name) {
  if (!IsRecordName(name)) return std::nullopt;
  std::optional<std::string> path = Engine::Storage::ResolveInside(
      Engine::Storage::AssetsRoot() + "/Security", std::string(name) + ".json");
  if (!path) return std::nullopt; // IsRecordName let nothing through that could leave the folder
  std::optional<std::string> text = Engine::Files::ReadAllText(*path); // logs the reason
  if (!text) return std::nullopt;
  return ParseKeyRecord(*text, *path);
}

// Each accessor loads the record anew. Code that needs both texts should call RequireKeyRecord
// once, so that key and IV come from the same load.
std::string AESKey::Key(std::string_view keyName) { return RequireKeyRecord(keyName).key; }
std::string AESKey::IV(std::string_view keyName) { return RequireKeyRecord(keyName).iv; }
std::string DESKey::Key(std::string_view keyName) { return RequireKeyRecord(keyName).key; }
std::string DESKey::IV(std::string_view keyName) { return RequireKeyRecord(keyName).iv; }

} // namespace VelPlugin::Security
