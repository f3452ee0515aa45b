#include "library/resources/uresources.h"

#include "library/resources/call_safely.h"
#include "platform/storage/storage.h"

namespace VelPlugin::Update {

using Detail::CallSafely;

Asset UResources::Load(std::string_view path, const Engine::Reflection::TypeInfo& type) {
  if (ResManager* manager = ResManager::Ins()) return manager->Load(path, &type);
  return ResManager::LoadBuiltIn(path, &type);
}

Asset UResources::Load(std::string_view path) {
  if (ResManager* manager = ResManager::Ins()) return manager->Load(path, nullptr);
  return ResManager::LoadBuiltIn(path, nullptr);
}

void UResources::LoadAsync(std::string_view path, const Engine::Reflection::TypeInfo& type,
                           AssetCallback onDone) {
  if (ResManager* manager = ResManager::Ins()) return manager->LoadAsync(path, &type, std::move(onDone));
  CallSafely(onDone, ResManager::LoadBuiltIn(path, &type));
}

void UResources::LoadAsync(std::string_view path, AssetCallback onDone) {
  if (ResManager* manager = ResManager::Ins()) return manager->LoadAsync(path, nullptr, std::move(onDone));
  CallSafely(onDone, ResManager::LoadBuiltIn(path, nullptr));
}

std::optional<DownloadedFile> UResources::ReqFile(std::string_view name) {
  if (ResManager* manager = ResManager::Ins()) return manager->ReqFile(name);
  return std::nullopt;
}

bool UResources::ReqScene(std::string_view path) {
  if (ResManager* manager = ResManager::Ins()) return manager->ReqScene(path);
  return false;
}

void UResources::ReqSceneAsync(std::string_view path, SceneCallback onDone) {
  if (ResManager* manager = ResManager::Ins()) return manager->ReqSceneAsync(path, std::move(onDone));
  CallSafely(onDone, false);
}

std::string UResources::GetUpdatedStreamingAssetPath(std::string_view path) {
  if (ResManager* manager = ResManager::Ins()) return manager->GetUpdatedStreamingAssetPath(path);
  return "file://" + Engine::Storage::StreamingAssetsPath() + "/" + std::string(path);
}

std::shared_ptr<WebRequest> UResources::LoadStreamingAsset(std::string_view path) {
  if (ResManager* manager = ResManager::Ins()) return manager->LoadStreamingAsset(path);
  auto request = WebRequest::Get(GetUpdatedStreamingAssetPath(path));
  request->Wait();
  return request;
}

void UResources::LoadStreamingAssetAsync(std::string_view path, RequestCallback onDone) {
  if (ResManager* manager = ResManager::Ins())
    return manager->LoadStreamingAssetAsync(path, std::move(onDone));
  CallSafely(onDone, LoadStreamingAsset(path));
}

std::shared_ptr<WebRequest> UResources::LoadAsset(std::string_view dir, std::string_view url) {
  return ResManager::LoadAsset(dir, url);
}

void UResources::LoadAssetAsync(std::string_view dir, std::string_view url, RequestCallback onDone) {
  if (ResManager* manager = ResManager::Ins()) return manager->LoadAssetAsync(dir, url, std::move(onDone));
  CallSafely(onDone, LoadAsset(dir, url));
}

bool UResources::SaveAsset(std::string_view dir, std::string_view url, const WebRequest& request) {
  return ResManager::SaveAsset(dir, url, request);
}

bool UResources::RemoveAsset(std::string_view dir, std::string_view url) {
  return ResManager::RemoveAsset(dir, url);
}

} // namespace VelPlugin::Update
