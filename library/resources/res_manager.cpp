/*
 * Serves assets and scenes from the download folder ahead of the built-in ones, and fetches
 * streaming and URL files through web requests. The folder listing decides the route: a listed
 * file is read, opened as an archive and its result cached, while an unlisted path goes to the
 * built-in assets. Asynchronous loads of one key share a queue, so one routine does the work and
 * answers every waiting callback. Each new listing raises folderGeneration_, which routines
 * compare after a wait to tell whether their file is still current. Scene archives stay open in
 * CachedSceneBundles until a scene has loaded, because the scene manager reads from them through
 * callbacks registered in OnWake.
 */
#include "library/resources/res_manager.h"

#include <filesystem>
#include <system_error>

#include "library/resources/call_safely.h"
#include "platform/assets/assets.h"
#include "platform/assets/object_builder.h"
#include "platform/assets/object_template.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"

namespace VelPlugin::Update {

namespace Reflection = Engine::Reflection;
using Detail::CallSafely;

Engine::Ref<ResManager> ResManager::_ins;

namespace {

// A path without a slash comes back whole; one that ends in a slash gives an empty part.
std::string_view LastPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Queues a callback under key; true when it is the first, so the caller starts the one load.
template <class Map, class Key, class Callback> bool Enqueue(Map& queues, const Key& key, Callback callback) {
  // try_emplace leaves an existing queue untouched, so a later caller only adds its callback.
  auto [queue, first] = queues.try_emplace(key);
  queue->second.push_back(std::move(callback));
  return first;
}

// Removes the queue of key and hands back its callbacks (none when there is no queue).
template <class Map, class Key> typename Map::mapped_type TakeQueue(Map& queues, const Key& key) {
  typename Map::mapped_type callbacks;
  auto queue = queues.find(key);
  if (queue != queues.end()) {
    callbacks = std::move(queue->second);
    queues.erase(queue);
  }
  return callbacks;
}

} // namespace

// A live manager is reused when it belongs to the current world, or when no world is current.
// Otherwise one is created in the current world and replaces the old one as the instance. Returns
// null only when there is neither a usable manager nor a world.
ResManager* ResManager::Ins() {
  Engine::World* world = Engine::World::Current();
  ResManager* live = _ins.Get();
  if (live && (!world || &live->GetWorld() == world)) return live;
  if (!world) {
    Engine::Log::Error("ResManager: no World is current; only built-in resources can be loaded");
    return nullptr;
  }
  Engine::SceneObject& object = world->CreateObject("ResManager(AUTO)");
  // The manager's caches, queues and scene source are needed beyond the scene that happened to be
  // current when it was made.
  world->KeepAcrossLoads(object);
  ResManager& manager = object.AddComponent<ResManager>();
  _ins = Engine::Ref<ResManager>(manager);
  return &manager;
}

// Makes this manager the instance, lists the downloads and hooks into the scene manager. OnDestroy
// must undo both registrations, for which their handles are kept.
void ResManager::OnWake() {
  _ins = Engine::Ref<ResManager>(*this);
  ReadDownloadFolder();
  Engine::SceneManager& scenes = GetWorld().Scenes();
  // The callbacks hold a Ref rather than this, and each tests it, so a call that comes after the
  // manager is gone does nothing or answers false.
  Engine::Ref<ResManager> self(*this);
  loadedListener_ = scenes.AddLoadedListener([self](Engine::Scene, Engine::LoadSceneMode) {
    if (ResManager* manager = self.Get()) manager->OnSceneLoaded();
  });
  Engine::SceneSource source;
  source.exists = [self](std::string_view name) {
    ResManager* manager = self.Get();
    return manager && manager->CanLoadScene(name);
  };
  // The check reads the archive's scene before a load replaces anything, so a malformed one
  // leaves the current scene as it is; the build that follows uses what the check read.
  source.check = [self](std::string_view name) {
    ResManager* manager = self.Get();
    return manager && manager->CheckArchiveScene(name);
  };
  source.build = [self](std::string_view name, Engine::SceneBuilder& builder) {
    ResManager* manager = self.Get();
    return manager && manager->BuildArchiveScene(name, builder);
  };
  sceneSource_ = scenes.RegisterSource(std::move(source));
}

void ResManager::OnDestroy() {
  // Another manager may have taken over meanwhile; it stays the instance.
  if (_ins.Get() == this) _ins.Reset();
  Engine::SceneManager& scenes = GetWorld().Scenes();
  scenes.RemoveLoadedListener(loadedListener_);
  scenes.RemoveSource(sceneSource_);
}

// ---------------------------------------------------------------- download folder

std::string ResManager::DownloadFolder() { return Engine::Storage::PersistentDataPath() + "/Update/"; }

// Turns a resource path into the flat file name a download must have: "UI/Icons/Play" becomes
// "UI_!_Icons_!_Play". Scene downloads don't pass through here; they are looked up by the scene
// name itself.
std::string ResManager::OverrideFileName(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '/')
      out += "_!_";
    else
      out.push_back(c);
  }
  return out;
}

// Starts over from what is on disk: cached assets, recorded scene archives and refusals are all
// dropped, so a file refused earlier gets another try. A folder that does not exist is created and
// leaves the listing empty.
void ResManager::ReadDownloadFolder() {
  ++folderGeneration_; // what loads under way read may be gone now: they must not cache it
  DownloadedFiles.clear();
  refusedFiles_.clear();
  CachedObjects.clear();
  CachedSceneBundles.clear();
  // The queues stay: their loads are under way and will call back.
  const std::string folder = DownloadFolder();
  if (!Engine::Files::IsDirectory(folder)) {
    Engine::Files::CreateDirectory(folder);
    return;
  }
  std::optional<std::vector<std::string>> names = Engine::Files::List(folder);
  if (!names) return;
  for (const std::string& name : *names) {
    const std::string full = folder + name;
    std::error_code ec;
    // Subfolders are skipped, so only files directly in the folder count. The error code overloads
    // keep a file that vanishes during the listing from throwing.
    if (!std::filesystem::is_regular_file(full, ec)) continue;
    std::uint64_t length = std::filesystem::file_size(full, ec);
    DownloadedFiles[name] = DownloadedFile{name, full, ec ? 0 : length};
  }
}

// Returns a copy, so a routine can keep it across a wait even if the listing is rebuilt.
std::optional<DownloadedFile> ResManager::ReqFile(std::string_view name) const {
  auto it = DownloadedFiles.find(name);
  if (it == DownloadedFiles.end()) return std::nullopt;
  return it->second;
}

// Logs the reason and marks the file, so that ReadDownload gives up on it at once. generation is
// the listing under which the file was read.
void ResManager::Refuse(const DownloadedFile& file, const std::string& reason, std::uint64_t generation) {
  Engine::Log::Error("ResManager: " + reason + "; it is not read again until the download folder is");
  // A refusal of what an older listing named says nothing about the file there now.
  if (generation == folderGeneration_) refusedFiles_.insert(file.Name);
}

// Reads the whole file in the calling frame. No wait lies between the read and a refusal, so the
// current generation is the right one here.
std::optional<Engine::Bytes> ResManager::ReadDownload(const DownloadedFile& file) {
  if (refusedFiles_.contains(file.Name)) return std::nullopt; // logged when it was refused
  std::string error;
  std::optional<Engine::Bytes> bytes = ReadArchiveFile(file.FullName, file.Name, &error);
  if (!bytes) Refuse(file, error, folderGeneration_);
  return bytes;
}

// Takes over the bytes and checks the archive. An empty optional passes through as null, which
// lets callers chain it straight onto ReadDownload.
std::shared_ptr<AssetArchive> ResManager::OpenDownload(const DownloadedFile& file,
                                                       std::optional<Engine::Bytes> bytes,
                                                       std::uint64_t generation) {
  if (!bytes) return nullptr; // the read logged why
  std::string error;
  auto archive = AssetArchive::Open(std::move(*bytes), file.Name, &error);
  if (!archive) Refuse(file, error, generation);
  return archive;
}

// ---------------------------------------------------------------- assets

Asset ResManager::LoadBuiltIn(std::string_view path, const Reflection::TypeInfo* type) {
  if (type) return Asset(Engine::Assets::Load(path, *type), type);
  if (!Engine::Assets::IsValidPath(path)) {
    Engine::Log::Error("ResManager: refused the resource path \"" + std::string(path) + "\"");
    return {};
  }
  for (const AssetTypeEntry& entry : ArchiveTypes())
    if (Engine::Assets::FindFile(path, *entry.Type))
      if (Asset asset = Asset(Engine::Assets::Load(path, *entry.Type), entry.Type)) return asset;
  return {};
}

Asset ResManager::Load(std::string_view path, const Reflection::TypeInfo* type) {
  // The type is part of the key: the same path loaded with and without a type is cached twice.
  AssetKey key{std::string(path), type};
  auto cached = CachedObjects.find(key);
  if (cached != CachedObjects.end()) return cached->second;

  std::optional<DownloadedFile> file = ReqFile(OverrideFileName(path));
  // Built-in results are not put in CachedObjects; only assets from downloads are.
  if (!file) return LoadBuiltIn(path, type);

  auto archive = OpenDownload(*file, ReadDownload(*file), folderGeneration_);
  // A listed download that cannot be opened gives an empty asset; the built-in one of that path is
  // not used in its place.
  if (!archive) return {};
  const std::string_view name = LastPart(path);
  Asset asset = type ? archive->LoadAsset(name, *type) : archive->LoadAsset(name);
  archive->Close(); // the asset lives on by itself
  if (!asset) return {};
  CachedObjects[key] = asset;
  return asset;
}

// A cached asset is answered inside this call, and so is a load whose routine cannot start.
// Otherwise the answer comes from LoadRoutine in a later frame, so callers must cope with both.
void ResManager::LoadAsync(std::string_view path, const Reflection::TypeInfo* type, AssetCallback onDone) {
  AssetKey key{std::string(path), type};
  auto cached = CachedObjects.find(key);
  if (cached != CachedObjects.end()) {
    CallSafely(onDone, cached->second);
    return;
  }
  if (!Enqueue(AsyncLoadingQueue, key, std::move(onDone))) return; // joins the load under way
  std::optional<DownloadedFile> file = ReqFile(OverrideFileName(path));
  // The routine gets a copy of key, because the fallback below still needs it.
  if (StartRoutine(LoadRoutine(key, std::move(file))).IsNone()) {
    // Refused (the manager's object is inactive): answer now rather than never.
    auto callbacks = TakeQueue(AsyncLoadingQueue, key);
    // Load looks the file up again by itself, so the moved-from file is not touched.
    Asset asset = Load(key.Path, key.Type);
    for (const AssetCallback& callback : callbacks) CallSafely(callback, asset);
  }
}

namespace {

// Removes a queue whose routine was stopped before it could answer, so later loads start afresh.
template <class Map> struct QueueGuard {
  Map& queues;
  typename Map::key_type key;
  bool finished = false;
  ~QueueGuard() {
    if (!finished) queues.erase(key);
  }
};

} // namespace

Engine::Routine ResManager::LoadRoutine(AssetKey key, std::optional<DownloadedFile> file) {
  QueueGuard<decltype(AsyncLoadingQueue)> guard{AsyncLoadingQueue, key};
  // Taken before the first wait, together with the read, so it names the listing that the bytes
  // belong to.
  const std::uint64_t generation = folderGeneration_;
  Asset asset;
  if (file) {
    std::optional<Engine::Bytes> bytes = ReadDownload(*file);
    co_await Engine::WaitFrames(1); // the archive opens in the background
    if (auto archive = OpenDownload(*file, std::move(bytes), generation)) {
      const std::string_view name = LastPart(key.Path);
      asset = key.Type ? archive->LoadAsset(name, *key.Type) : archive->LoadAsset(name);
      // A blocking Load may have cached the same key during the wait; that asset is kept, while
      // the callbacks here get the one just loaded.
      archive->Close();
      // The folder read again meanwhile: the answer stands, but later loads see the new files.
      if (asset && generation == folderGeneration_ && !CachedObjects.contains(key))
        CachedObjects[key] = asset;
    }
  } else {
    co_await Engine::WaitFrames(1);
    asset = LoadBuiltIn(key.Path, key.Type);
  }
  // Must be set before the callbacks run: one of them may queue the same key again, and the guard
  // would then erase that new queue.
  guard.finished = true;
  for (const AssetCallback& callback : TakeQueue(AsyncLoadingQueue, key)) CallSafely(callback, asset);
}

// ---------------------------------------------------------------- scene archives

bool ResManager::CanLoadScene(std::string_view path) const {
  auto it = CachedSceneBundles.find(path);
  return it != CachedSceneBundles.end() && it->second->IsOpen() && it->second->FindScene(path);
}

// Takes charge of the archive: it is either recorded under path or closed. The first record wins,
// since a blocking ReqScene can record the same scene while SceneRoutine waits.
void ResManager::RecordSceneArchive(const std::string& path, std::shared_ptr<AssetArchive> archive) {
  if (!archive) return;
  if (archive->FindScene(path) && !CachedSceneBundles.contains(path)) {
    CachedSceneBundles[path] = std::move(archive);
  } else {
    archive->Close(); // holds no such scene, or one is recorded already
  }
}

// Reads the download at most once while its archive is recorded. With no such download, the answer
// is simply whether the scene manager knows the scene.
bool ResManager::ReqScene(std::string_view path) {
  const std::string name(path);
  if (!CachedSceneBundles.contains(name)) {
    if (std::optional<DownloadedFile> file = ReqFile(name))
      RecordSceneArchive(name, OpenDownload(*file, ReadDownload(*file), folderGeneration_));
  }
  return GetWorld().Scenes().HasScene(name);
}

void ResManager::ReqSceneAsync(std::string_view path, SceneCallback onDone) {
  const std::string name(path);
  std::optional<DownloadedFile> file = ReqFile(name);
  // Nothing to read in either case, so the callback is answered before this returns.
  if (CachedSceneBundles.contains(name) || !file) {
    CallSafely(onDone, GetWorld().Scenes().HasScene(name));
    return;
  }
  if (!Enqueue(AsyncLoadingSceneQueue, name, std::move(onDone))) return;
  if (StartRoutine(SceneRoutine(name, *file)).IsNone()) {
    auto callbacks = TakeQueue(AsyncLoadingSceneQueue, name);
    // The queue has already been taken, so the blocking request below the refusal answers exactly
    // the callbacks that were waiting.
    bool loadable = ReqScene(name);
    for (const SceneCallback& callback : callbacks) CallSafely(callback, loadable);
  }
}

Engine::Routine ResManager::SceneRoutine(std::string path, DownloadedFile file) {
  QueueGuard<decltype(AsyncLoadingSceneQueue)> guard{AsyncLoadingSceneQueue, path};
  const std::uint64_t generation = folderGeneration_;
  std::optional<Engine::Bytes> bytes = ReadDownload(file);
  co_await Engine::WaitFrames(1);
  std::shared_ptr<AssetArchive> archive = OpenDownload(file, std::move(bytes), generation);
  // Set ahead of ReqScene and the callbacks; from here on TakeQueue empties the queue.
  guard.finished = true;
  bool loadable = false;
  if (generation == folderGeneration_) {
    RecordSceneArchive(path, std::move(archive));
    loadable = GetWorld().Scenes().HasScene(path);
  } else {
    // The folder was read again meanwhile: the file read may be gone or replaced; ask anew.
    if (archive) archive->Close();
    // Reads the file again in this frame if the new listing still has it, so the answer fits the
    // folder as it is now.
    loadable = ReqScene(path);
  }
  for (const SceneCallback& callback : TakeQueue(AsyncLoadingSceneQueue, path))
    CallSafely(callback, loadable);
}

// Gives nothing when the scene is not recorded or its archive is closed. A scene that does not
// parse is logged with the archive and entry name.
std::optional<Engine::ObjectFile> ResManager::ReadArchiveScene(std::string_view name) const {
  auto it = CachedSceneBundles.find(name);
  if (it == CachedSceneBundles.end()) return std::nullopt;
  const AssetArchive& archive = *it->second;
  std::optional<std::string> entry = archive.FindScene(name);
  std::optional<std::span<const std::uint8_t>> bytes = entry ? archive.EntryBytes(*entry) : std::nullopt;
  if (!bytes) return std::nullopt;
  const std::string where = archive.Source() + ": " + *entry;
  // Views the archive's own bytes without copying, so the archive must stay open until parsing is
  // done.
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::string error;
  auto parsed = Engine::ParseObjectFile(text, where, &error);
  if (!parsed) Engine::Log::Error("ResManager: " + where + ": " + error);
  return parsed;
}

// Keeps the parsed scene for BuildArchiveScene, so the usual check and build pair parses it once.
// Only the latest check is kept, and a failed one clears it.
bool ResManager::CheckArchiveScene(std::string_view name) {
  checkedScene_ = ReadArchiveScene(name);
  checkedSceneName_ = checkedScene_ ? std::string(name) : std::string();
  return checkedScene_.has_value();
}

bool ResManager::BuildArchiveScene(std::string_view name, Engine::SceneBuilder& builder) {
  std::optional<Engine::ObjectFile> parsed;
  // The name is compared because another scene may have been checked since.
  if (checkedScene_ && checkedSceneName_ == name) parsed = std::move(checkedScene_);
  // Moving out of an optional leaves it engaged, so it has to be reset, or the emptied scene would
  // be taken for a checked one. A result kept for another name is dropped as well.
  checkedScene_.reset();
  if (!parsed) parsed = ReadArchiveScene(name);
  if (!parsed) return false;
  const std::string& where = parsed->Path;
  Engine::Detail::ObjectBuilder objects(
      where, [&builder](const std::string& objectName, Engine::Transform* parent) -> Engine::SceneObject& {
        return builder.CreateObject(objectName, parent);
      });
  try {
    // All roots are built before ApplyFields runs once over the whole set.
    for (const Engine::ObjectDescription& root : parsed->Roots) objects.Build(root, nullptr);
    objects.ApplyFields();
    return true;
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  }
  Engine::Log::Error("ResManager: " + where + ": building the scene failed; nothing was kept");
  // Reached only after an exception. The objects built so far are removed, so a failed build
  // leaves no half scene behind.
  objects.DestroyBuilt();
  return false;
}

void ResManager::OnSceneLoaded() {
  // Objects already made from the archives stay; the archives themselves go now, their records
  // and the download-asset cache one frame later.
  for (auto& [name, archive] : CachedSceneBundles) archive->Close();
  // No routine can run on an inactive manager, so the caches are emptied at once instead.
  if (StartRoutine(ClearAfterSceneLoad()).IsNone()) {
    CachedObjects.clear();
    CachedSceneBundles.clear();
  }
}

Engine::Routine ResManager::ClearAfterSceneLoad() {
  co_await Engine::WaitFrames(1);
  CachedObjects.clear();
  CachedSceneBundles.clear();
}

// ---------------------------------------------------------------- streaming assets, URL cache

std::string ResManager::GetUpdatedStreamingAssetPath(std::string_view path) const {
  std::string_view file = LastPart(path);
  std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) file = file.substr(0, dot);
  if (std::optional<DownloadedFile> download = ReqFile(file)) return "file://" + download->FullName;
  std::string combined = Engine::Storage::StreamingAssetsPath() + "/" + std::string(path);
  // Where the streaming folder is already a URL, a second scheme in front would spoil it.
  if (combined.find("://") != std::string::npos) return combined;
  return "file://" + combined;
}

// Blocks until the request ends. A failed request is returned too, so the caller has to check it
// for an error.
std::shared_ptr<WebRequest> ResManager::LoadStreamingAsset(std::string_view path) {
  auto request = WebRequest::Get(GetUpdatedStreamingAssetPath(path));
  request->Wait();
  return request;
}

void ResManager::LoadStreamingAssetAsync(std::string_view path, RequestCallback onDone) {
  auto request = WebRequest::Get(GetUpdatedStreamingAssetPath(path));
  // request and onDone are passed as copies, since the fallback uses them when the routine is
  // refused; the callback then runs inside this call.
  if (StartRoutine(RequestRoutine(request, onDone)).IsNone()) {
    request->Wait();
    CallSafely(onDone, request);
  }
}

Engine::Routine ResManager::RequestRoutine(std::shared_ptr<WebRequest> request, RequestCallback onDone) {
  co_await Engine::WaitFrames(1); // answers come from the frame loop, never inside the call
  co_await request;
  CallSafely(onDone, request);
}

// Cache file names are built from this value, so changing the hash would orphan every file already
// saved.
std::int32_t ResManager::UrlHash(std::string_view url) {
  // FNV-1a over the URL's bytes: the same value in every run and on every device.
  std::uint32_t hash = 2166136261u;
  // Reading bytes as unsigned keeps those above 127 from being sign-extended before the XOR.
  for (unsigned char c : url) {
    hash ^= c;
    hash *= 16777619u;
  }
  // The result is often negative: "a" hashes to 3826002220, which becomes -468965076.
  return static_cast<std::int32_t>(hash);
}

// Joins the two without a separator, so dir must end in "/": "cache/" and the URL "a" give
// "cache/-468965076".
std::string ResManager::CacheFile(std::string_view dir, std::string_view url) {
  return std::string(dir) + std::to_string(UrlHash(url));
}

// Prefers the saved file over the network, and blocks until the request ends. It stores nothing
// itself; keeping the answer takes a call to SaveAsset with the same dir and url.
std::shared_ptr<WebRequest> ResManager::LoadAsset(std::string_view dir, std::string_view url) {
  const std::string file = CacheFile(dir, url);
  auto request = WebRequest::Get(Engine::Files::IsFile(file) ? "file:///" + file : std::string(url));
  request->Wait();
  return request;
}

void ResManager::LoadAssetAsync(std::string_view dir, std::string_view url, RequestCallback onDone) {
  const std::string file = CacheFile(dir, url);
  auto request = WebRequest::Get(Engine::Files::IsFile(file) ? "file:///" + file : std::string(url));
  if (StartRoutine(RequestRoutine(request, onDone)).IsNone()) {
    request->Wait();
    CallSafely(onDone, request);
  }
}

// A file that exists counts as saved and is not overwritten, so new content for the same URL needs
// RemoveAsset first. An unfinished or failed request is refused before the disk is touched.
bool ResManager::SaveAsset(std::string_view dir, std::string_view url, const WebRequest& request) {
  const std::string file = CacheFile(dir, url);
  if (Engine::Files::IsFile(file)) return true;
  if (!request.IsDone() || request.HasError()) {
    Engine::Log::Exception("ResManager: " + request.Url() + " was not downloaded (" +
                           (request.IsDone() ? request.Error() : std::string("not finished")) +
                           "); nothing was saved to " + file);
    return false;
  }
  const std::size_t slash = file.rfind('/');
  // A name without a slash, or one directly under the root, has no folder to create.
  if (slash != std::string::npos && slash > 0 && !Engine::Files::CreateDirectory(file.substr(0, slash))) {
    Engine::Log::Exception("ResManager: cannot create the folder of " + file);
    return false;
  }
  if (!Engine::Files::WriteAllBytes(file, request.Data())) {
    Engine::Log::Exception("ResManager: cannot write " + file);
    return false;
  }
  return true;
}

bool ResManager::RemoveAsset(std::string_view dir, std::string_view url) {
  const std::string file = CacheFile(dir, url);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone is still found and
  // removed. A file that is not there counts as removed.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;
  std::filesystem::remove(file, ec);
  return !ec;
}

} // namespace VelPlugin::Update
