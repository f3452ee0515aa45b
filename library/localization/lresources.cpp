/*
 * Loads resources in two steps: first under the path that ConvertAssetPath gives, then under the
 * path as passed in. Assets share LoadFirst and LoadFirstAsync, where a null type stands for the
 * untyped calls; web requests and download files repeat the pattern with their own test for
 * failure.
 */
#include "library/localization/lresources.h"

namespace VelPlugin::Localization {

using Update::Asset;
using Update::UResources;

namespace {

// nullptr: whatever type the resource has.
Asset LoadFirst(std::string_view path, const Engine::Reflection::TypeInfo* type) {
  const std::string localized = Localization::ConvertAssetPath(path);
  Asset asset = type ? UResources::Load(localized, *type) : UResources::Load(localized);
  if (asset) return asset;
  return type ? UResources::Load(path, *type) : UResources::Load(path);
}

void LoadFirstAsync(std::string_view path, const Engine::Reflection::TypeInfo* type,
                    Update::AssetCallback onDone) {
  // An owned copy, because the fallback may run after the caller's string behind the view is gone.
  // type is kept as a bare pointer, so the TypeInfo has to outlive the load.
  const std::string plain(path);
  auto fallback = [plain, type, onDone](const Asset& asset) {
    if (asset) {
      if (onDone) onDone(asset);
      return;
    }
    // The second load gets onDone itself, so its answer reaches the caller whatever it is, with no
    // further fallback.
    if (type)
      UResources::LoadAsync(plain, *type, onDone);
    else
      UResources::LoadAsync(plain, onDone);
  };
  const std::string localized = Localization::ConvertAssetPath(path);
  if (type)
    UResources::LoadAsync(localized, *type, std::move(fallback));
  else
    UResources::LoadAsync(localized, std::move(fallback));
}

} // namespace

Asset LResources::Load(std::string_view path, const Engine::Reflection::TypeInfo& type) {
  return LoadFirst(path, &type);
}

Asset LResources::Load(std::string_view path) { return LoadFirst(path, nullptr); }

void LResources::LoadAsync(std::string_view path, const Engine::Reflection::TypeInfo& type,
                           Update::AssetCallback onDone) {
  LoadFirstAsync(path, &type, std::move(onDone));
}

void LResources::LoadAsync(std::string_view path, Update::AssetCallback onDone) {
  LoadFirstAsync(path, nullptr, std::move(onDone));
}

std::shared_ptr<Update::WebRequest> LResources::LoadStreamingAsset(std::string_view path) {
  auto request = UResources::LoadStreamingAsset(Localization::ConvertAssetPath(path));
  // A request object comes back even on failure, so the error flag decides here, not a null test.
  if (!request->HasError()) return request;
  return UResources::LoadStreamingAsset(path);
}

void LResources::LoadStreamingAssetAsync(std::string_view path, Update::RequestCallback onDone) {
  const std::string plain(path);
  UResources::LoadStreamingAssetAsync(Localization::ConvertAssetPath(path),
                                      [plain, onDone](const std::shared_ptr<Update::WebRequest>& request) {
                                        if (request->HasError()) {
                                          // The failed language request is not reported; the
                                          // caller hears of the plain one alone.
                                          UResources::LoadStreamingAssetAsync(plain, onDone);
                                        } else if (onDone) {
                                          onDone(request);
                                        }
                                      });
}

std::optional<Update::DownloadedFile> LResources::ReqFile(std::string_view path) {
  if (auto file = UResources::ReqFile(Localization::ConvertAssetPath(path))) return file;
  return UResources::ReqFile(path);
}

} // namespace VelPlugin::Localization
