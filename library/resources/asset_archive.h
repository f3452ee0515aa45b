#pragma once
// Asset archives: our own container of named assets in the engine's data formats (object
// templates, texts, data records, textures, scenes), opened from bytes. The stored form is in
// docs/asset-archives.md. An archive is checked whole when it opens (structure, names, every
// entry's checksum), so a damaged one never opens. Main thread, or one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/resources/asset.h"
#include "library/resources/asset_types.h"
#include "platform/storage/files.h"

namespace VelPlugin::Update {

inline constexpr std::uint16_t ArchiveVersion = 1;

// One file to pack: its name inside the archive ("Atlas.png", "Scenes/Level_3.scene.json") and
// its bytes.
struct ArchiveEntry {
  std::string Name;
  Engine::Bytes Data;
};

// Whether a name may be stored: 1 to 1024 bytes, "/" between non-empty parts, none of them "."
// or "..", no leading "/", no "\" and no NUL byte.
bool IsValidEntryName(std::string_view name);

// The archive bytes holding the entries in order; nullopt (reason in error) for an invalid or
// repeated name.
std::optional<Engine::Bytes> PackArchive(const std::vector<ArchiveEntry>& entries,
                                         std::string* error = nullptr);

// The largest archive a download file may hold; a larger file is refused without being read.
inline constexpr std::uint64_t MaxArchiveSize = std::uint64_t(512) << 20;

// Whether bytes begin with a header of an archive this version reads (magic, version, flags);
// the reason in error when not. Needs only the first 20 bytes.
bool IsArchiveHeader(std::span<const std::uint8_t> first, std::string* error = nullptr);

// The bytes of an archive file, read only once its first bytes are an archive header and its
// size is at most MaxArchiveSize (never more is read); source names it in messages. nullopt, with
// the reason in error, otherwise. The archive is checked whole only when it is opened.
std::optional<Engine::Bytes> ReadArchiveFile(const std::string& path, const std::string& source,
                                             std::string* error = nullptr);

class AssetArchive {
public:
  // Opens archive bytes; source names it in messages (the download file). nullptr, with the
  // reason in error, when the bytes are no intact archive.
  static std::shared_ptr<AssetArchive> Open(Engine::Bytes bytes, std::string source,
                                            std::string* error = nullptr);

  const std::string& Source() const { return source_; }
  // Closing frees the archive's bytes; assets already loaded from it stay alive. Loads from a
  // closed archive give nothing.
  void Close();
  bool IsOpen() const { return open_; }

  // Every entry name, in archive order.
  std::vector<std::string> GetAllAssetNames() const;
  // The names of the scene entries (ending ".scene.json"), in archive order.
  std::vector<std::string> GetAllScenePaths() const;
  bool Contains(std::string_view entryName) const;
  // The stored bytes of an entry; nullopt when absent or closed. Valid while the archive is open.
  std::optional<std::span<const std::uint8_t>> EntryBytes(std::string_view entryName) const;

  // The asset called name (an entry's name, or its last part, without the type's extension) as
  // that type: the first match in the type's extension order, then archive order. Empty when
  // there is none; an entry that does not decode is logged and gives empty.
  Asset LoadAsset(std::string_view name, const Engine::Reflection::TypeInfo& type) const;
  template <class T> std::shared_ptr<T> LoadAsset(std::string_view name) const {
    return LoadAsset(name, Engine::Reflection::TypeOf<T>()).template As<T>(name);
  }
  // The same for whatever type the first entry of that name has (by its extension).
  Asset LoadAsset(std::string_view name) const;

  // The entry name of the scene whose file name without ".scene.json" is sceneName, when any.
  std::optional<std::string> FindScene(std::string_view sceneName) const;

  AssetArchive(const AssetArchive&) = delete;
  AssetArchive& operator=(const AssetArchive&) = delete;

private:
  struct Entry {
    std::string name;
    std::size_t offset; // into bytes_
    std::size_t size;
  };
  AssetArchive() = default;
  const Entry* Find(std::string_view entryName) const;
  Asset Decode(const Entry& entry, const AssetTypeEntry& type, std::string_view name) const;

  std::string source_;
  Engine::Bytes bytes_;
  std::vector<Entry> entries_;
  bool open_ = false;
};

} // namespace VelPlugin::Update
