/*
 * Maps reflected types to file extensions and decoders, and finds an entry by type or by file
 * name. One process-wide table holds the registered entries behind a mutex, and lookups hand out
 * copies, so decoders run without the lock. A creatable struct that nobody registered still gets
 * an entry, made on the spot, that reads it as a JSON data record.
 */
#include "library/resources/asset_types.h"

#include <mutex>

#include "platform/assets/object_template.h"
#include "platform/assets/text_asset.h"
#include "platform/reflection/json.h"

namespace VelPlugin::Update {

namespace {

namespace Reflection = Engine::Reflection;

// A view over the same memory: it must not outlive the bytes.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view StripBom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// Cannot fail, so error is unused. The bytes are kept exactly, a byte order mark included.
Asset DecodeText(std::span<const std::uint8_t> bytes, std::string_view name, std::string*) {
  return Asset(std::make_shared<Engine::TextAsset>(std::string(name), std::string(AsText(bytes))));
}

Asset DecodeTemplate(std::span<const std::uint8_t> bytes, std::string_view name, std::string* error) {
  return Asset(Engine::ObjectTemplate::Parse(AsText(bytes), std::string(name), error));
}

// Goes from text to JSON to a reflected value, which is then written into a fresh object. If a
// step fails the half-filled object is dropped and the result is empty.
Asset DecodeRecord(const Reflection::TypeInfo& type, std::span<const std::uint8_t> bytes,
                   std::string* error) {
  auto json = Reflection::ParseJson(StripBom(AsText(bytes)), error);
  if (!json) return {};
  if (!json->is_object()) {
    if (error) *error = "a data record must be a JSON object";
    return {};
  }
  auto value = Reflection::FromJson(*json, error);
  if (!value) return {};
  std::shared_ptr<void> record = type.Create();
  if (!record || !type.Write(record.get(), *value, error)) return {};
  return Asset(std::move(record), &type);
}

struct Table {
  std::mutex mutex;
  std::vector<AssetTypeEntry> entries;
};

Table& GetTable() {
  static Table* table = [] {
    auto* t = new Table(); // lives through static teardown
    // Order matters to callers that walk ArchiveTypes(): templates are tried before texts.
    t->entries.push_back(
        {&Reflection::TypeOf<Engine::ObjectTemplate>(), {".template.json"}, &DecodeTemplate});
    t->entries.push_back(
        {&Reflection::TypeOf<Engine::TextAsset>(), {".txt", ".json", ".bytes"}, &DecodeText});
    return t;
  }();
  return *table;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

// Types are matched by the address of their TypeInfo. Replacing an entry keeps its place in the
// order.
void RegisterArchiveType(const Reflection::TypeInfo& type, std::vector<std::string> extensions,
                         AssetDecoder decoder) {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  for (AssetTypeEntry& entry : table.entries) {
    if (entry.Type == &type) {
      entry.Extensions = std::move(extensions);
      entry.Decode = std::move(decoder);
      return;
    }
  }
  table.entries.push_back({&type, std::move(extensions), std::move(decoder)});
}

std::optional<AssetTypeEntry> FindArchiveType(const Reflection::TypeInfo& type) {
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    for (const AssetTypeEntry& entry : table.entries)
      if (entry.Type == &type) return entry;
  }
  // Reached only when no entry is registered, so a registered decoder wins over the record reader.
  if (type.Kind() == Reflection::TypeKind::Struct && type.CanCreate()) {
    const Reflection::TypeInfo* record = &type;
    return AssetTypeEntry{record,
                          {".asset.json"},
                          [record](std::span<const std::uint8_t> bytes, std::string_view,
                                   std::string* error) { return DecodeRecord(*record, bytes, error); }};
  }
  return std::nullopt;
}

std::optional<AssetTypeEntry> ArchiveTypeForFile(std::string_view fileName) {
  // Scenes and records end in ".json" too but are never texts.
  if (EndsWith(fileName, SceneExtension) || EndsWith(fileName, ".asset.json")) return std::nullopt;
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  const AssetTypeEntry* best = nullptr;
  std::size_t bestLength = 0;
  for (const AssetTypeEntry& entry : table.entries) {
    for (const std::string& ext : entry.Extensions) {
      // "Hero.template.json" matches ".json" (5) and ".template.json" (14), so the template wins.
      // On equal lengths the earlier registration stays, and a name that is nothing but an
      // extension matches none.
      if (ext.size() > bestLength && fileName.size() > ext.size() && EndsWith(fileName, ext)) {
        best = &entry;
        bestLength = ext.size();
      }
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

std::vector<AssetTypeEntry> ArchiveTypes() {
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  return table.entries;
}

} // namespace VelPlugin::Update
