#pragma once
// The resource manager: the one persistent component behind UResources. A file in the download
// folder (<persistent data>/Update/) overrides the built-in resource of the same path; such a
// file is an asset archive (docs/asset-archives.md) holding the replacement asset. The manager
// also makes downloaded scene archives loadable by name, resolves streaming-asset addresses with
// the same override, and keeps a file cache of web downloads keyed by URL. Main thread only.
//
// Naming rules (stored files depend on them):
//   asset override file    the resource path with every "/" replaced by "_!_" (UI/Atlas ->
//                          UI_!_Atlas); inside, the asset is looked up by the path's last part
//   scene override file    named exactly as the scene; used when the archive holds a scene whose
//                          file name without ".scene.json" is that name
//   streaming override     named as the streaming path's file name without its extension
//   URL cache file         the caller's folder text followed by the decimal 32-bit hash of the URL

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/resources/asset.h"
#include "library/resources/asset_archive.h"
#include "library/resources/web_request.h"
#include "platform/assets/object_template.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"

namespace VelPlugin::Update {

// A file at the top level of the download folder.
struct DownloadedFile {
  std::string Name;     // file name with extension
  std::string FullName; // full path
  std::uint64_t Length = 0;
};

// Assets are cached by path and type (a null type: a load that takes whatever type it finds), so
// a load of one type is never answered with another type's asset cached under the same path
// (an archive may hold a text and a template of one name).
struct AssetKey {
  std::string Path;
  const Engine::Reflection::TypeInfo* Type = nullptr;
  friend auto operator<=>(const AssetKey&, const AssetKey&) = default;
};

using AssetCallback = std::function<void(const Asset& asset)>;
using SceneCallback = std::function<void(bool loadable)>;
using RequestCallback = std::function<void(const std::shared_ptr<WebRequest>& request)>;

class ResManager : public Engine::Component {
public:
  // The live manager of the current World; made on first use as the persistent object
  // "ResManager(AUTO)". nullptr (logged) when no World is current: there is nowhere to make it.
  static ResManager* Ins();

  // ---- state (read by tests and the updater) ----
  std::map<std::string, DownloadedFile, std::less<>> DownloadedFiles;
  std::map<AssetKey, Asset> CachedObjects; // assets from download archives only
  std::map<std::string, std::shared_ptr<AssetArchive>, std::less<>> CachedSceneBundles;
  std::map<AssetKey, std::vector<AssetCallback>> AsyncLoadingQueue;
  std::map<std::string, std::vector<SceneCallback>, std::less<>> AsyncLoadingSceneQueue;

  // <persistent data>/Update/
  static std::string DownloadFolder();
  // "UI/Atlas" -> "UI_!_Atlas".
  static std::string OverrideFileName(std::string_view path);
  // Lists the download folder again (creating it when missing) and forgets cached download
  // assets and recorded scene archives. Loads still under way finish and reach their callbacks;
  // what they read before is not cached, so later loads see the folder as it is now.
  void ReadDownloadFolder();

  // ---- assets (type nullptr: whatever type the resource has) ----
  Asset Load(std::string_view path, const Engine::Reflection::TypeInfo* type);
  // Calls onDone with the asset once loaded (at once when cached); loads of one path and type
  // under way at the same time share one load, and their callbacks run in call order.
  void LoadAsync(std::string_view path, const Engine::Reflection::TypeInfo* type, AssetCallback onDone);
  std::optional<DownloadedFile> ReqFile(std::string_view name) const;

  // ---- scene archives ----
  // Makes the downloaded scene archive named path loadable; true when the World can now load
  // the scene of that name (from the archive or built in).
  bool ReqScene(std::string_view path);
  void ReqSceneAsync(std::string_view path, SceneCallback onDone);

  // ---- streaming assets and the URL cache ----
  std::string GetUpdatedStreamingAssetPath(std::string_view path) const;
  std::shared_ptr<WebRequest> LoadStreamingAsset(std::string_view path);
  void LoadStreamingAssetAsync(std::string_view path, RequestCallback onDone);
  static std::int32_t UrlHash(std::string_view url);
  static std::string CacheFile(std::string_view dir, std::string_view url);
  static std::shared_ptr<WebRequest> LoadAsset(std::string_view dir, std::string_view url);
  void LoadAssetAsync(std::string_view dir, std::string_view url, RequestCallback onDone);
  // True when the cache file exists or was written; a failure is logged and gives false.
  static bool SaveAsset(std::string_view dir, std::string_view url, const WebRequest& request);
  // True when no cache file is left; a failed delete gives false without a log.
  static bool RemoveAsset(std::string_view dir, std::string_view url);

  void OnWake() override;
  void OnDestroy() override;

  // Loads what the built-in resources hold at path (type nullptr: the first known type found).
  static Asset LoadBuiltIn(std::string_view path, const Engine::Reflection::TypeInfo* type);

private:
  Engine::Routine LoadRoutine(AssetKey key, std::optional<DownloadedFile> file);
  Engine::Routine SceneRoutine(std::string path, DownloadedFile file);
  Engine::Routine RequestRoutine(std::shared_ptr<WebRequest> request, RequestCallback onDone);
  Engine::Routine ClearAfterSceneLoad();
  void OnSceneLoaded();
  void RecordSceneArchive(const std::string& path, std::shared_ptr<AssetArchive> archive);
  // Download files that were refused (unreadable, too large, no intact archive) are remembered
  // until the folder is read again, so a junk file costs one look, not one read per load.
  std::optional<Engine::Bytes> ReadDownload(const DownloadedFile& file);
  // generation: the folder listing the bytes were read under.
  std::shared_ptr<AssetArchive> OpenDownload(const DownloadedFile& file, std::optional<Engine::Bytes> bytes,
                                             std::uint64_t generation);
  void Refuse(const DownloadedFile& file, const std::string& reason, std::uint64_t generation);
  bool CanLoadScene(std::string_view path) const;
  // The recorded archive's scene of that name, parsed and checked; nullopt (logged) when it is
  // not there or malformed.
  std::optional<Engine::ObjectFile> ReadArchiveScene(std::string_view name) const;
  bool CheckArchiveScene(std::string_view name);
  bool BuildArchiveScene(std::string_view name, Engine::SceneBuilder& builder);

  static Engine::Ref<ResManager> _ins; // generation-checked: reads as none once destroyed

  std::uint64_t folderGeneration_ = 0; // counts ReadDownloadFolder calls
  std::set<std::string, std::less<>> refusedFiles_;
  Engine::SceneManager::ListenerId loadedListener_ = 0;
  Engine::SceneManager::SourceId sceneSource_ = 0;
  std::optional<Engine::ObjectFile> checkedScene_; // read by the check, used by the build after it
  std::string checkedSceneName_;
};

} // namespace VelPlugin::Update
