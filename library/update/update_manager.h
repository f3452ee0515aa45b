#pragma once
// The patch updater. It asks an update server whether this app needs a new main package or new
// patch files, downloads patch files one at a time into the resource manager's download folder,
// keeps an enciphered index of what it has downloaded there (".patchIndex"), and verifies that
// index against the files on disk. Every step is reported to one IUpdateListener.
//
//   UpdateManager::Ins()->Init(versionCode, enable);        // off: nothing is read or asked
//   UpdateManager::Ins()->CheckUpdate(url, extra, listener); // listener calls GotoPatchUpdate ...
//
// What the server sends is outside input, so:
// - a patch name must be one plain file-name component (letters, digits, ".", "_", "!", "-"; not
//   ".", ".." or ".patchIndex"); any other name fails the run with OnPatchDownloadFail;
// - each download is checked against its MD5 as soon as it arrives and only then replaces the file
//   (atomically), so the folder never holds a half or unverified file;
// - a file that still fails verification after it was fetched again is not fetched a third time
//   in this run (the manager's lifetime), so a bad server cannot make it loop;
// - a damaged index counts as absent (the folder is emptied, its files being of unknown origin);
// - GoToMainUpdate opens only http and https addresses.
// Main thread only; the HTTP manager calls back from its per-frame walk.

#include "library/json/json.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/storage/files.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VelPlugin::Update {

namespace Json = VelPlugin::Data::Json;

enum class UpdateType : int { NoUpdate = 0, MainPak = 1, Patch = 2 };

// One file of a patch list. An empty MD5 means the file is to be deleted.
struct Patch {
  int Version = 0;
  float Size = 0.0f;
  std::string MD5; // 32 hex digits of the file's digest, either case

  bool NeedDelete() const { return MD5.empty(); }

  Patch() = default;
  Patch(int version, float size, std::string md5) : Version(version), Size(size), MD5(std::move(md5)) {}
  // "Version" (integer, 0), "Size" (number, 0), "MD5" (text, "").
  explicit Patch(const Json::JTokenPtr& obj);
  // {"Version", "Size", "MD5"} in this order.
  Json::JObjectPtr ToJObject() const;
};

// Name -> patch, in the order the entries were first added (a name set again keeps its place).
class PatchMap {
public:
  using Entry = std::pair<std::string, Patch>;

  const Patch* Find(std::string_view name) const;
  void Set(const std::string& name, const Patch& patch);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

private:
  std::vector<Entry> entries_;
};

// Member order of the object; a member that is no object reads as an empty patch.
PatchMap CreateDicFromJObj(const Json::JTokenPtr& obj);
Json::JObjectPtr DicToJObj(const PatchMap& map);

// The server's patch answer, or what the download folder holds.
class PatchIndex {
public:
  int Version = -1;
  int PatchVersion = 0;
  std::string PatchBaseURL; // "{0}" = patch name, "{1}" = its version
  std::string PatchInfo = "默认补丁包更新公告";

  PatchIndex();
  // "Version" (default versionCode), "PatchVersion" (0), "Info" (""), "URL" (""), "Patches".
  PatchIndex(const Json::JTokenPtr& obj, int versionCode);

  const PatchMap& Patches() const { return patches_; }
  void SetPatches(PatchMap patches);
  void SetPatch(const std::string& name, const Patch& patch);
  // Sum of Size over the entries with an MD5.
  float TotalPatchSize() const { return totalPatchSize_; }

  // The index file's object: "Version", "PatchVersion", "PatchBaseURL", "Patches".
  Json::JObjectPtr ToIndexObject() const;

private:
  void Recompute();
  PatchMap patches_;
  float totalPatchSize_ = 0.0f;
};

// The server's main-package answer.
struct MainPakIndex {
  int Version = 10000;
  std::string URL;
  std::string Info = "默认整包更新公告";

  MainPakIndex();
  // "Version" (default versionCode), "Info" (""), "URL" ("").
  MainPakIndex(const Json::JTokenPtr& obj, int versionCode);
};

// How the updater reports; the launcher implements it. Every operation runs on the main thread.
class IUpdateListener {
public:
  virtual ~IUpdateListener() = default;
  virtual void OnPassUpdate() = 0;
  virtual void OnFindMainUpdate(const std::string& info) = 0;
  virtual void OnFindPatchUpdate(const std::string& info, float size) = 0;
  // currentPatch counts from 1.
  virtual void OnPatchDownloadProgress(const std::string& patchName, float currentProgress, int currentPatch,
                                       int totalPatch) = 0;
  virtual void OnPatchDownloadFail(const std::string& error) = 0;
  virtual void OnPatchDownloadFinish() = 0;
  virtual void OnVerifyStart() = 0;
  virtual void OnVerifyFail() = 0;
  virtual void OnVerifySuccess() = 0;
  virtual void OnError(const std::string& error) = 0;
};

// Error texts the updater itself reports (beside the HTTP layer's).
inline constexpr std::string_view kErrorBadReply = "Unreadable update reply";
inline constexpr std::string_view kErrorBadPatchName = "Invalid patch name";
inline constexpr std::string_view kErrorBadPatchUrl = "Invalid patch address";
inline constexpr std::string_view kErrorDigest = "Patch digest mismatch";
inline constexpr std::string_view kErrorWrite = "Patch could not be saved";

class UpdateManager : public Engine::Component {
public:
  static constexpr std::string_view INDEX_FILE_NAME = ".patchIndex";

  // The live manager of the current World; made on first use as the persistent object
  // "UpdateManager(AUTO)". nullptr (logged) when no World is current.
  static UpdateManager* Ins();

  // The address of the update server in the default download addresses (a setting).
  static std::string ServerAddress;
  static std::string DefaultPatchBaseURL() { return ServerAddress + "/PatchDownload/{0}-{1}"; }
  static std::string DefaultMainURL() { return ServerAddress + "/MainDownload/110.apk"; }

  // Switches updating on or off for the whole run; when on, reads the local index (emptying the
  // folder when the index is from another app version or damaged).
  void Init(int versionCode, bool enable);
  // Nothing unless enabled; else posts the check (no time-out) and reports the answer. A listener
  // that is a component is forgotten once it is destroyed; any other must outlive the manager's use.
  void CheckUpdate(const std::string& url, const Json::JObjectPtr& customData, IUpdateListener* listener);
  // Fetches what the last answer listed; ignored while a run is under way.
  void GotoPatchUpdate();
  // Opens the offered main package's address (http or https only).
  void GoToMainUpdate();

  // PatchVersion of the local index; -1 when there is none (always with updating off).
  int PatchVersionCode() const;
  bool IsEnable() const { return isEnable; }
  bool IsDownloading() const { return running_; }

  // <download folder>/.patchIndex
  static std::string IndexPath();
  // One plain file-name component, safe to write and delete inside the download folder.
  static bool IsSafePatchName(std::string_view name);

  const std::optional<PatchIndex>& LocalIndex() const { return _patchIndexLocal; }
  const std::optional<PatchIndex>& ServerIndex() const { return _patchIndexNew; }
  const std::optional<MainPakIndex>& MainIndex() const { return _mainPakIndexFromServer; }

  void OnWake() override;
  void OnDestroy() override;

private:
  void RunCheck();
  void OnCheckReply(const std::string& error, const std::string& text);
  // Local entries that need fetching or deleting again, in index order.
  PatchMap Verify() const;
  void DownloadNext();
  void OnDownloaded(std::size_t index, const std::string& error, const Engine::Bytes& data);
  void FailRun(std::string_view error);
  void Record(const std::string& name, const Patch& patch);
  void WriteIndex() const;
  void EmptyDownloadFolder() const;
  IUpdateListener* ListenerNow() const;
  template <class F> void Report(F&& call) const;

  static Engine::Ref<UpdateManager> _ins;
  bool isEnable = false;
  int VersionCode = 0;
  std::string CheckUpdateUrl;
  Json::JObjectPtr CustomData;
  IUpdateListener* Listener = nullptr;
  Engine::Ref<Engine::Component> listenerComponent_; // set when the listener is a component
  bool listenerIsComponent_ = false;
  std::optional<MainPakIndex> _mainPakIndexFromServer;
  std::optional<PatchIndex> _patchIndexNew;
  std::optional<PatchIndex> _patchIndexLocal;
  UpdateType _updateType = UpdateType::NoUpdate;

  // The run under way.
  bool running_ = false;
  std::vector<PatchMap::Entry> work_;
  std::size_t next_ = 0;
  bool runDidWork_ = false;
  // Runs in a row that had nothing to fetch: a server that keeps listing what is already here
  // gets one more check, not an endless chain of them.
  int idleRuns_ = 0;
  std::string runBaseUrl_;
  int runPatchVersion_ = 0;
  bool runIsRepair_ = false;
  // Names fetched again after a failed verification; never a second time in one run.
  std::set<std::string, std::less<>> repaired_;
};

// Log lines with the prefix "[UPDATER_LOG] " (the updater itself writes none).
class UpdaterLog {
public:
  static void Log(std::string_view text);
  static void LogWaring(std::string_view text);
  static void LogError(std::string_view text);
  static void LogException(const std::exception& e);
};

} // namespace VelPlugin::Update
