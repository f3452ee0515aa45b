#pragma once
// Built-in resources: files under the asset root, loaded by resource path and type.
//
// A resource path names a file without its extension, relative to the root, with "/" between
// folders ("Prefabs/Cars/Car1R"). Each type has its extensions, tried in order:
//   ObjectTemplate     .template.json
//   TextAsset          .txt, .json, .bytes
//   any registered struct without a loader of its own (a data record)   .asset.json
// Other modules add their types (textures .png, audio .wav/.ogg) with RegisterLoader.
//
// Loads are cached by path and type; a missing or unreadable resource yields nullptr (a file
// that exists but fails to load is logged), never an exception. Main thread, or any thread
// as long as loaders are registered first.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflection/type_of.h"

namespace Engine::Assets {

// The asset root, read from Engine::Storage::AssetsRoot() (set it there). Moving the root empties
// the cache.
std::filesystem::path Root();

// Reads a resource file (whole) into a value of its type; nullptr when it cannot.
using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, std::string_view path)>;
// Registers (or replaces) the loader and extensions of a type.
void RegisterLoader(const Reflection::TypeInfo& type, std::vector<std::string> extensions, Loader loader);
template <class T>
void RegisterLoader(
    std::vector<std::string> extensions,
    std::function<std::shared_ptr<T>(const std::filesystem::path& file, std::string_view path)> loader) {
  RegisterLoader(Reflection::TypeOf<T>(), std::move(extensions),
                 [loader = std::move(loader)](const std::filesystem::path& file, std::string_view path) {
                   return std::static_pointer_cast<void>(loader(file, path));
                 });
}

// Whether a resource path is well formed: not empty, relative, no "." or ".." parts, no empty
// parts, no backslashes or NUL bytes. Others are refused (logged) by every call below.
bool IsValidPath(std::string_view path);
// The file a resource of that type would be read from, when one exists.
std::optional<std::filesystem::path> FindFile(std::string_view path, const Reflection::TypeInfo& type);

// Loads (or takes from the cache) a resource; the pointer points to a value of exactly type.
std::shared_ptr<void> Load(std::string_view path, const Reflection::TypeInfo& type);
template <class T> std::shared_ptr<T> Load(std::string_view path) {
  return std::static_pointer_cast<T>(Load(path, Reflection::TypeOf<T>()));
}

// Forgets cached resources (those still held elsewhere live on).
void Unload(std::string_view path);
void ClearCache();

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

} // namespace Engine::Assets
