#include "platform/assets/scene_files.h"

#include <filesystem>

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
  std::filesystem::path file = Root() / *relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

} // namespace

bool BuildScene(std::string_view text, std::string_view where, SceneBuilder& builder) {
  std::string error;
  auto parsed = ParseObjectFile(text, where, &error);
  if (!parsed) {
    Log::Error("Assets: " + std::string(where) + ": " + error);
    return false;
  }
  AssetsDetail::ObjectBuilder objects(std::string(where),
                                      [&builder](const std::string& name, Transform* parent) -> SceneObject& {
                                        return builder.CreateObject(name, parent);
                                      });
  try {
    for (const ObjectDescription& root : parsed->Roots) objects.Build(root, nullptr);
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

bool BuildSceneFile(std::string_view sceneName, SceneBuilder& builder) {
  auto file = SceneFile(sceneName);
  if (!file) {
    Log::Error("Assets: no scene file for \"" + std::string(sceneName) + "\"");
    return false;
  }
  auto text = ReadFile(*file);
  if (!text) return false;
  return BuildScene(*text, *SceneFilePath(sceneName), builder);
}

SceneManager::SourceId RegisterSceneFiles(SceneManager& scenes) {
  SceneSource source;
  source.exists = [](std::string_view name) { return SceneFile(name).has_value(); };
  source.build = [](std::string_view name, SceneBuilder& builder) { return BuildSceneFile(name, builder); };
  return scenes.RegisterSource(std::move(source));
}

} // namespace Engine::Assets
