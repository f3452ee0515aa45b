#pragma once
// Language-first resources: each operation tries the current language's folder first
// ("zh/UI/Atlas"), then the plain path, through UResources (download overrides included).

#include <memory>
#include <optional>
#include <string_view>

#include "library/localization/localization.h"
#include "library/resources/uresources.h"

namespace VelPlugin::Localization {

class LResources {
public:
  static Update::Asset Load(std::string_view path, const Engine::Reflection::TypeInfo& type);
  static Update::Asset Load(std::string_view path);
  // As T; what path holds of another type only is a logged cast error, as in UResources.
  template <class T> static std::shared_ptr<T> Load(std::string_view path) {
    Update::Asset asset = Load(path, Engine::Reflection::TypeOf<T>());
    if (!asset) asset = Load(path);
    return asset.template As<T>(path);
  }

  // A non-empty answer from the language folder goes to the callback; otherwise the plain path
  // is loaded with the same callback.
  static void LoadAsync(std::string_view path, const Engine::Reflection::TypeInfo& type,
                        Update::AssetCallback onDone);
  static void LoadAsync(std::string_view path, Update::AssetCallback onDone);
  template <class T> static void LoadAsync(std::string_view path, Update::AssetCallback onDone) {
    LoadAsync(path, Engine::Reflection::TypeOf<T>(), std::move(onDone));
  }

  // The language request, or when it reports an error, the plain one.
  static std::shared_ptr<Update::WebRequest> LoadStreamingAsset(std::string_view path);
  static void LoadStreamingAssetAsync(std::string_view path, Update::RequestCallback onDone);

  // The download file for the language path, else for the plain path.
  static std::optional<Update::DownloadedFile> ReqFile(std::string_view path);
};

} // namespace VelPlugin::Localization
