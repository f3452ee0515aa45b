#pragma once
// The asset types that archives hold, by file extension, and how each is read from bytes.
// Built in: object templates (.template.json), texts (.txt, .json, .bytes) and data records (any
// registered struct that can be created: .asset.json). Other modules add theirs (textures,
// audio) with RegisterArchiveType before archives holding them are opened. Scenes (.scene.json)
// are not assets: the resource manager builds them through the scene manager.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/resources/asset.h"

namespace VelPlugin::Update {

inline constexpr std::string_view SceneExtension = ".scene.json";

// Makes an asset from the stored bytes; name is the entry's name without its extension. Returns
// empty (with the reason in error) when the bytes are no valid asset of the type.
using AssetDecoder =
    std::function<Asset(std::span<const std::uint8_t> bytes, std::string_view name, std::string* error)>;

struct AssetTypeEntry {
  const Engine::Reflection::TypeInfo* Type = nullptr;
  std::vector<std::string> Extensions; // tried in order
  AssetDecoder Decode;
};

// Registers (or replaces) a type. Process-wide; register at start-up, before loading.
void RegisterArchiveType(const Engine::Reflection::TypeInfo& type, std::vector<std::string> extensions,
                         AssetDecoder decoder);

// The entry of a type: a registered one, else the data-record entry for a creatable struct;
// nullopt for a type no archive can hold.
std::optional<AssetTypeEntry> FindArchiveType(const Engine::Reflection::TypeInfo& type);
// The registered entry whose extension ends fileName (the longest such extension wins);
// ".asset.json" and ".scene.json" give none (a record's type is not known from its name, and a
// scene is no asset).
std::optional<AssetTypeEntry> ArchiveTypeForFile(std::string_view fileName);
// Every registered type, built-in ones first, in registration order.
std::vector<AssetTypeEntry> ArchiveTypes();

} // namespace VelPlugin::Update
