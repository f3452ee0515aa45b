/*
 * Finds scene files by name, parses them and builds their objects through a SceneBuilder. Text
 * goes through Parse into an ObjectFile, and BuildParsed then creates the objects and sets their
 * fields, taking back what it built if an exception is thrown. RegisterSceneFiles offers this to a
 * SceneManager as three callbacks, where build reuses the file that check has parsed.
 */
#include "platform/assets/scene_files.h"

#include <filesystem>
#include <memory>

#include "platform/assets/assets.h"
#include "platform/assets/object_builder.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"

namespace Engine::Assets {

std::optional<std::string> SceneFilePath(std::string_view sceneName) {
  if (!IsValidPath(sceneName)) return std::nullopt;
  return "Scenes/" + std::string(sceneName) + ".scene.json";
}

namespace {

std::optional<std::filesystem::path> SceneFile(std::string_view sceneName) {
  auto relative = SceneFilePath(sceneName);
  if (!relative) return std::nullopt;
  // The error_code overload makes a file system error count as "no such scene" instead of
  // throwing.
  std::filesystem::path file = Root() / *relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

} // namespace

namespace {

bool BuildParsed(const ObjectFile& parsed, std::string_view where, SceneBuilder& builder) {
  // Declared outside the try block so that DestroyBuilt can still reach it after an exception.
  Detail::ObjectBuilder objects(std::string(where),
                                [&builder](const std::string& name, Transform* parent) -> SceneObject& {
                                  return builder.CreateObject(name, parent);
                                });
  try {
    // All roots are created before any field is set, because a field in the first root may refer
    // to an object in the last.
    for (const ObjectDescription& root : parsed.Roots) objects.Build(root, nullptr);
    objects.ApplyFields();
    return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string_view("unknown exception while building a scene"));
  }
  Log::Error("Assets: " + std::string(where) + ": building the scene failed; nothing was kept");
  objects.DestroyBuilt();
  return false;
}

std::optional<ObjectFile> Parse(std::string_view text, std::string_view where) {
  std::string error;
  auto parsed = ParseObjectFile(text, where, &error);
  if (!parsed) Log::Error("Assets: " + std::string(where) + ": " + error);
  return parsed;
}

// The scene file of that name, read, parsed and checked; nullopt (logged) when anything is wrong.
std::optional<ObjectFile> ReadSceneFile(std::string_view sceneName) {
  auto file = SceneFile(sceneName);
  if (!file) {
    Log::Error("Assets: no scene file for \"" + std::string(sceneName) + "\"");
    return std::nullopt;
  }
  auto text = ReadFile(*file);
  if (!text) return std::nullopt;
  // The dereference holds because SceneFile has already accepted the same name.
  return Parse(*text, *SceneFilePath(sceneName));
}

} // namespace

bool BuildScene(std::string_view text, std::string_view where, SceneBuilder& builder) {
  auto parsed = Parse(text, where);
  return parsed && BuildParsed(*parsed, where, builder);
}

bool BuildSceneFile(std::string_view sceneName, SceneBuilder& builder) {
  auto parsed = ReadSceneFile(sceneName);
  return parsed && BuildParsed(*parsed, parsed->Path, builder);
}

SceneManager::SourceId RegisterSceneFiles(SceneManager& scenes) {
  // The check parses the file before a load replaces anything; the build that follows uses it.
  struct Checked {
    std::string name;
    std::optional<ObjectFile> file;
  };
  // Shared by the check and build callbacks, which outlive this function. There is one slot, so a
  // later check replaces an earlier result.
  auto checked = std::make_shared<Checked>();
  SceneSource source;
  // Looks for the file without parsing it: a malformed scene exists but fails its check.
  source.exists = [](std::string_view name) { return SceneFile(name).has_value(); };
  source.check = [checked](std::string_view name) {
    checked->name = std::string(name);
    checked->file = ReadSceneFile(name);
    return checked->file.has_value();
  };
  source.build = [checked](std::string_view name, SceneBuilder& builder) {
    std::optional<ObjectFile> parsed = std::move(checked->file);
    // Moving from an optional leaves it engaged, so without the reset a second build would take
    // the emptied file for a parsed one.
    checked->file.reset();
    // Reads the file afresh when no check came first or it was for another scene: check "A", then
    // build "B" drops A's result and reads B.
    if (!parsed || checked->name != name) parsed = ReadSceneFile(name);
    return parsed && BuildParsed(*parsed, parsed->Path, builder);
  };
  return scenes.RegisterSource(std::move(source));
}

} // namespace Engine::Assets
