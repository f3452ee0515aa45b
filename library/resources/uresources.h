#pragma once
// UResources: every asset the system loads by path goes through here. Each operation forwards to
// ResManager::Ins() (res_manager.h has the override rules). Without a current World there is no
// manager (nowhere to make it), so only the built-in resources are reachable (logged). Main
// thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "library/resources/asset.h"
#include "library/resources/res_manager.h"
#include "library/resources/web_request.h"

namespace VelPlugin::Update {

class UResources {
public:
  // Blocking load with override; empty when nothing is found.
  static Asset Load(std::string_view path, const Engine::Reflection::TypeInfo& type);
  // Whatever type the resource at path has.
  static Asset Load(std::string_view path);
  // As T; nullptr when nothing is found, and a logged cast error when path holds only an asset of
  // another type (logged rather than thrown: errors never cross a component border).
  template <class T> static std::shared_ptr<T> Load(std::string_view path) {
    Asset asset = Load(path, Engine::Reflection::TypeOf<T>());
    if (!asset) asset = Load(path); // what is there instead, named by the cast error
    return asset.template As<T>(path);
  }

  // Asynchronous load with override; the callback gets the asset (empty when none was found).
  static void LoadAsync(std::string_view path, const Engine::Reflection::TypeInfo& type,
                        AssetCallback onDone);
  static void LoadAsync(std::string_view path, AssetCallback onDone);
  template <class T> static void LoadAsync(std::string_view path, AssetCallback onDone) {
    LoadAsync(path, Engine::Reflection::TypeOf<T>(), std::move(onDone));
  }

  // The download file named exactly name.
  static std::optional<DownloadedFile> ReqFile(std::string_view name);
  static bool ReqScene(std::string_view path);
  static void ReqSceneAsync(std::string_view path, SceneCallback onDone);

  static std::string GetUpdatedStreamingAssetPath(std::string_view path);
  // Finished (done or failed) before it returns.
  static std::shared_ptr<WebRequest> LoadStreamingAsset(std::string_view path);
  static void LoadStreamingAssetAsync(std::string_view path, RequestCallback onDone);

  // The URL cache: dir is the cache folder text (ending in "/"), url the download's address.
  static std::shared_ptr<WebRequest> LoadAsset(std::string_view dir, std::string_view url);
  static void LoadAssetAsync(std::string_view dir, std::string_view url, RequestCallback onDone);
  static bool SaveAsset(std::string_view dir, std::string_view url, const WebRequest& request);
  static bool RemoveAsset(std::string_view dir, std::string_view url);
};

} // namespace VelPlugin::Update
